/*
 * Runs button handlers, converts points between world, screen and local space, and finds the
 * images under a screen point. RaycastAllUi builds on ScreenPointToLocalPoint, which in turn uses
 * the camera's inverse mapping.
 */
#include "src/round/round_ui.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace zintra {

namespace {
// The active check is made once, so a handler that disables the button doesn't stop the rest of
// that press. Handlers added meanwhile wait for the next one.
void RunAll(const RoundButton& b, const std::vector<std::function<void()>>& handlers) {
    if (!b.isActiveAndEnabled()) return;
    // Copy: a handler may add handlers.
    auto copy = handlers;
    for (auto& h : copy)
        if (h) h();
}
}  // namespace

void RoundButton::PointerDown() { RunAll(*this, onPointerDown); }
void RoundButton::PointerUp() { RunAll(*this, onPointerUp); }
void RoundButton::Click() { RunAll(*this, onClick); }

engine::Vec2 UiCamera::WorldToScreenPoint(engine::Vec2 world) const {
    // With the default origin and a scale of 2, world (0, 0) lands on pixel (1200, 3800).
    return (world - worldAtScreenOrigin) * pixelsPerUnit;
}

engine::Vec2 UiCamera::ScreenToWorldPoint(engine::Vec2 screen) const {
    // A scale of zero counts as 1 to avoid dividing by it.
    float ppu = pixelsPerUnit != 0.0f ? pixelsPerUnit : 1.0f;
    return screen / ppu + worldAtScreenOrigin;
}

engine::Vec2 WorldToScreen(engine::Vec2 world, const UiCamera* camera) {
    return camera ? camera->WorldToScreenPoint(world) : world;
}

engine::Vec2 ScreenPointToLocalPoint(const engine::SceneObject& rect, engine::Vec2 screen, const UiCamera* camera) {
    engine::Vec2 world = camera ? camera->ScreenToWorldPoint(screen) : screen;
    return rect.transform().InverseTransformPoint(world).xy();
}

std::vector<engine::SceneObject*> RaycastAllUi(engine::World& world, engine::Vec2 screen, const UiCamera* camera) {
    std::vector<engine::SceneObject*> hits;
    for (RoundImage* img : world.FindObjectsOfType<RoundImage>()) {
        if (!img->raycastTarget || !img->isActiveAndEnabled()) continue;
        const engine::SceneObject& o = img->sceneObject();
        engine::Vec2 local = ScreenPointToLocalPoint(o, screen, camera);
        engine::Vec2 min = o.transform().rectMin();
        engine::Vec2 size = o.transform().rectSize();
        // Edges count as inside, so a point on a shared edge hits both images.
        if (local.x >= min.x && local.y >= min.y && local.x <= min.x + size.x && local.y <= min.y + size.y)
            hits.push_back(&img->sceneObject());
    }
    // Relies on the search returning images in drawing order.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

}  // namespace zintra
