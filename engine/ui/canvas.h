#pragma once
// The root of a UI tree. It sizes and places its own rectangle for the current screen so that
// children laid out against a reference resolution (1080x1920 for the game) fit any window:
// "Expand" keeps the whole reference area visible (the screen shows more on its longer side),
// and `letterbox` additionally limits drawing and pointer hits to the reference area itself,
// leaving bars of the camera's background colour. A canvas below another canvas is drawn as
// part of its root and only its sortingOrder is ignored.
#include <vector>

#include "engine/core/component.h"
#include "engine/base/math.h"

namespace engine {

class Camera;
class SceneObject;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// A screen rectangle in pixels, origin bottom left.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
};

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Used in ScreenSpaceCamera mode. A camera that is not live makes the canvas draw as an
    // overlay, so a destroyed camera never leaves the UI dangling.
    Camera* worldCamera = nullptr;
    float planeDistance = 100.0f;
    int sortingOrder = 0;

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1080.0f, 1920.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0.0f;  // 0: match width, 1: match height
    float scaleFactor = 1.0f;         // used by ConstantPixelSize
    bool letterbox = false;

    // Canvas units to screen pixels for the current screen.
    float currentScaleFactor() const;
    // The camera that draws this canvas and converts its pointer positions; null for overlay.
    Camera* renderCamera() const;
    bool isRootCanvas() const;
    // Places the root rectangle for the current screen. The UI calls it before every hit test
    // and draw; call it yourself after changing the screen size between frames.
    void Refresh();
    // The canvas rectangle on screen.
    ScreenRect screenRect() const;

    // The camera that converts pointer positions for anything below the topmost canvas above
    // `object` (null for overlay canvases and objects outside any canvas).
    static Camera* EventCameraOf(const SceneObject& object);
    // Live canvases, in the order they were enabled.
    static const std::vector<Canvas*>& allCanvases();

    void OnEnable() override;
    void OnDisable() override;
};

// Fades and locks a subtree: alpha multiplies into every graphic below, interactable false makes
// the selectables below ignore the pointer, blocksRaycasts false lets hits pass through.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    // Whether any group is active and enabled on this thread: when none is, nothing needs to
    // look for one up the tree (selectables ask every frame).
    static bool anyLive() { return live_count_ > 0; }
    void OnEnable() override { ++live_count_; }
    void OnDisable() override { --live_count_; }

private:
    static thread_local int live_count_;
};

}  // namespace engine
