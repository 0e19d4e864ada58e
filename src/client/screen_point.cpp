/*
 * Projects an object's world position to screen points through the live camera of the nearest
 * canvas at or above it, or through a null camera when there is none.
 */
#include "src/client/screen_point.h"

#include "engine/core/scene_object.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_utility.h"

namespace zintra::client {

engine::Vec2 ScreenCentreOf(const engine::SceneObject& object) {
    const auto* canvas = object.GetComponentInParent<engine::Canvas>();
    const engine::Camera* camera = canvas && engine::Camera::IsLive(canvas->worldCamera) ? canvas->worldCamera : nullptr;
    return engine::UIRectUtility::WorldToScreenPoint(camera, object.transform().position());
}

}  // namespace zintra::client
