/*
 * Lays root canvases out over the screen and reports the pixel rectangle they cover. Refresh
 * combines currentScaleFactor with the camera from renderCamera and stores the outcome in the
 * canvas's transform. screenRect works from that transform, so after a change of screen size,
 * scale settings or camera it needs a new Refresh first.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/thread_registry.h"
#include "engine/core/transform.h"
#include "engine/ui/camera.h"
#include "engine/base/screen.h"

namespace engine {

namespace {
using Canvases = ThreadRegistry<std::vector<Canvas*>, Canvas>;
std::vector<Canvas*>& Registry() { return Canvases::Get(); }
}  // namespace

float Canvas::currentScaleFactor() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    // The negated comparisons also catch NaN, so the divisions below only see positive sizes.
    if (!(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f)) return 1.0f;
    const float sx = w / referenceResolution.x;
    const float sy = h / referenceResolution.y;
    // Letterboxing only makes sense if the whole reference area fits.
    if (letterbox) return std::min(sx, sy);
    // For a 1920x1080 screen and a 1280x960 reference the ratios are 1.5 and 1.125. Expand takes
    // 1.125, making the canvas about 1707x960, never smaller than the reference; Shrink takes 1.5,
    // making it 1280x720, never larger.
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(sx, sy);
        case ScreenMatchMode::Shrink: return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight: {
            // Blend in log space, so that 0.5 between a 2x and a 0.5x ratio gives 1x.
            const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            return std::exp2(std::log2(sx) * (1.0f - t) + std::log2(sy) * t);
        }
    }
    return 1.0f;
}

Camera* Canvas::renderCamera() const {
    // Null tells the callers to work directly in pixels; liveness is checked first because they
    // dereference the camera.
    if (renderMode != RenderMode::ScreenSpaceCamera || !Camera::IsLive(worldCamera)) return nullptr;
    return worldCamera;
}

bool Canvas::isRootCanvas() const {
    for (SceneObject* p = sceneObject().parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::Refresh() {
    // A nested canvas is laid out by its parents like any element.
    if (!isRootCanvas()) return;
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const float s = currentScaleFactor();
    Transform& t = transform();
    t.anchorMin = t.anchorMax = t.pivot = {0.5f, 0.5f};
    t.sizeDelta = letterbox ? referenceResolution : Vec2{w / s, h / s};
    Vec3 position;
    float worldScale = s;
    if (Camera* cam = renderCamera()) {
        const Vec3 c = cam->transform().position();
        position = {c.x, c.y, c.z + planeDistance};
        // Canvas units become pixels by `s`, and pixels become world units by dividing by the
        // camera's scale: 1.5 over 108 is about 0.0139 world units per canvas unit.
        worldScale = s / cam->pixelsPerUnit();
    } else {
        position = {w * 0.5f, h * 0.5f, 0.0f};
    }
    // The placement is a world placement: a canvas kept below some other object (a layout
    // instantiated under a holder) still covers the screen.
    t.SetPosition(position);
    t.SetRotationZ(0.0f);
    Vec3 parentScale{1.0f, 1.0f, 1.0f};
    if (SceneObject* p = sceneObject().parent()) parentScale = p->transform().lossyScale();
    // Dividing by the parent's scale cancels it out of the final size. A parent scale of zero
    // leaves the value undivided, which avoids an infinite local scale.
    auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
    t.localScale = {div(worldScale, parentScale.x), div(worldScale, parentScale.y), 1.0f};
}

ScreenRect Canvas::screenRect() const {
    const Transform& t = transform();
    const Vec2 size = t.rectSize();
    const Vec2 min = t.rectMin();
    Vec3 lo = t.TransformPoint({min.x, min.y, 0.0f});
    Vec3 hi = t.TransformPoint({min.x + size.x, min.y + size.y, 0.0f});
    if (Camera* cam = renderCamera()) {
        lo = cam->WorldToScreenPoint(lo);
        hi = cam->WorldToScreenPoint(hi);
    }
    // A negative scale can swap the two corners, hence the minimum and the absolute differences.
    return {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y)};
}

Camera* Canvas::EventCameraOf(const SceneObject& object) {
    Canvas* top = nullptr;
    // Each canvas found on the way up replaces the previous one, so the outermost decides and a
    // nested canvas's own camera is ignored.
    for (const SceneObject* o = &object; o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) top = c;
    return top ? top->renderCamera() : nullptr;
}

const std::vector<Canvas*>& Canvas::allCanvases() { return Registry(); }

thread_local int CanvasGroup::live_count_ = 0;

void Canvas::OnEnable() {
    Registry().push_back(this);
    Refresh();
}
void Canvas::OnDisable() {
    std::erase(Registry(), this);
    Canvases::Removed();
}

}  // namespace engine
