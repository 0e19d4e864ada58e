#pragma once
// A horizontal bar with a value between minValue and maxValue. The fill rectangle (a descendant)
// is stretched from the left to the value; the handle (a descendant) sits at the value. Pressing
// or dragging inside the slider's rectangle sets the value from the pointer when interactable.
// The fill and handle are looked up below the slider each time, so one destroyed on its own is
// simply no longer moved.
#include <cstdint>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class SceneObject;

class Slider : public Selectable, public IDragHandler {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    UIEvent<float> onValueChanged;

    float value() const { return value_; }
    // Clamped (and rounded with wholeNumbers); fires onValueChanged when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    // Must be descendants of the slider; anything else is refused (false).
    bool SetFillRect(SceneObject* fill);
    bool SetHandleRect(SceneObject* handle);
    SceneObject* fillRect() const;
    SceneObject* handleRect() const;

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void Awake() override { UpdateVisuals(); }

    void UpdateVisuals();

private:
    float Clamp(float v) const;
    void SetFromPointer(const PointerEventData& data);
    SceneObject* FindBelow(std::uint64_t id) const;

    float value_ = 0.0f;
    std::uint64_t fill_id_ = 0;
    std::uint64_t handle_id_ = 0;
};

}  // namespace engine
