#pragma once
// An orthographic camera looking along +z, without rotation: the 2D game and its UI need no
// more. It maps world units to screen pixels (origin bottom left, y up) around its position, with
// orthographicSize world units from the centre to the top edge of the screen.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/base/math.h"
#include "engine/base/color.h"

namespace engine {

enum class CameraClearFlags { SolidColor, Nothing };

class Camera : public Component {
public:
    float orthographicSize = 5.0f;
    Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    float depth = 0.0f;  // the lowest depth clears the frame
    std::uint32_t cullingMask = Layers::kAll;

    // Screen pixels per world unit at the current screen size.
    float pixelsPerUnit() const;
    // z of the result: distance in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // screen.z: distance in front of the camera of the world point wanted.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;

    // The live camera tagged "MainCamera" that was enabled first, or null.
    static Camera* main();
    // Live cameras, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();
    // Whether this pointer is a live camera (a field that held a destroyed camera is not).
    static bool IsLive(const Camera* camera);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
