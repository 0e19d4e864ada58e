/*
 * Keeps a value within its range and moves the fill and handle to match. Pointer input runs from
 * SetFromPointer through SetNormalizedValue to SetValue, which clamps, updates the visuals and
 * then notifies. The fill and handle are held as ids and searched for among the descendants
 * whenever they are needed.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_utility.h"

namespace engine {

namespace {
// Depth first, with the object itself included.
SceneObject* FindById(SceneObject* o, std::uint64_t id) {
    if (o->instanceId() == id) return o;
    for (std::size_t i = 0; i < o->childCount(); ++i)
        if (SceneObject* f = FindById(o->GetChild(i), id)) return f;
    return nullptr;
}
}  // namespace

float Slider::Clamp(float v) const {
    // Ordered here because std::clamp needs lo <= hi, while minValue may be set above maxValue for
    // a reversed slider.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    const float next = Clamp(v);
    // An unchanged value stops here, so dragging within one whole number step fires nothing.
    if (next == value_) return;
    value_ = next;
    UpdateVisuals();
    // Invoked last, so a listener that reads value() or the visuals finds them already updated.
    onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamp(v);
    UpdateVisuals();
}

// Equal ends give 0 instead of dividing by zero. A reversed range works too: from 10 to 0, the
// value 7.5 gives -2.5 / -10 = 0.25. The clamp matters because the public ends can change after
// the value was stored.
float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

SceneObject* Slider::FindBelow(std::uint64_t id) const {
    if (id == 0) return nullptr;
    for (std::size_t i = 0; i < sceneObject().childCount(); ++i)
        if (SceneObject* f = FindById(sceneObject().GetChild(i), id)) return f;
    return nullptr;
}

bool Slider::SetFillRect(SceneObject* fill) {
    // FindBelow searches only under the slider, so an object from elsewhere would never be found
    // again. Null is accepted and clears the link.
    if (fill && !fill->IsChildOf(&sceneObject())) return false;
    fill_id_ = fill ? fill->instanceId() : 0;
    UpdateVisuals();
    return true;
}

bool Slider::SetHandleRect(SceneObject* handle) {
    if (handle && !handle->IsChildOf(&sceneObject())) return false;
    handle_id_ = handle ? handle->instanceId() : 0;
    UpdateVisuals();
    return true;
}

SceneObject* Slider::fillRect() const { return FindBelow(fill_id_); }
SceneObject* Slider::handleRect() const { return FindBelow(handle_id_); }

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    if (SceneObject* fill = fillRect()) {
        // Anchors move, the anchored position stays: the fill keeps its margins.
        Transform& ft = fill->transform();
        const Vec2 at = ft.anchoredPosition();
        ft.anchorMin = {0.0f, ft.anchorMin.y};
        ft.anchorMax = {t, ft.anchorMax.y};
        ft.SetAnchoredPosition(at);
    }
    if (SceneObject* handle = handleRect()) {
        Transform& ht = handle->transform();
        const Vec2 at = ht.anchoredPosition();
        // Both anchors get the same x, so the handle moves without stretching, whereas the fill's
        // anchors spread from 0 to t.
        ht.anchorMin = {t, ht.anchorMin.y};
        ht.anchorMax = {t, ht.anchorMax.y};
        ht.SetAnchoredPosition(at);
    }
}

void Slider::SetFromPointer(const PointerEventData& data) {
    if (!IsInteractable()) return;
    Vec2 local;
    if (!UIRectUtility::ScreenPointToLocalPointInRectangle(transform(), data.position,
                                                           Canvas::EventCameraOf(sceneObject()), local))
        return;
    const Vec2 min = transform().rectMin();
    const float width = transform().rectSize().x;
    // Written as a negation so that a NaN width is refused along with zero and negative ones.
    if (!(width > 0.0f)) return;
    // With min.x -100 and width 200, a pointer at local x -50 gives 0.25. A drag past either end
    // stays at that end.
    SetNormalizedValue(std::clamp((local.x - min.x) / width, 0.0f, 1.0f));
}

void Slider::OnPointerDown(PointerEventData& data) {
    // This override hides the base handler, so it must be called for the pressed state and tint.
    Selectable::OnPointerDown(data);
    SetFromPointer(data);
}

void Slider::OnDrag(PointerEventData& data) { SetFromPointer(data); }

}  // namespace engine
