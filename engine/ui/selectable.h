#pragma once
// Base of the elements a player operates (button, slider): whether it takes the pointer at all
// (`interactable`, and every canvas group above it), and a colour tint of the graphics on its own
// object for the normal, hovered, pressed and disabled states.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/pointer_events.h"
#include "engine/video/color.h"

namespace engine {

class Graphic;

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

enum class SelectableTransition { None, ColorTint };

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    bool interactable = true;
    SelectableTransition transition = SelectableTransition::ColorTint;
    ColorBlock colors;

    // interactable, and no canvas group above says otherwise.
    bool IsInteractable() const;
    bool isPointerInside() const { return inside_; }
    bool isPointerDown() const { return down_; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnEnable() override { ApplyTint(); }
    void OnDisable() override;
    // interactable can change at any time; the tint follows once a frame.
    void LateUpdate() override { ApplyTint(); }

protected:
    void ApplyTint();

private:
    // The graphics on this object, found once and found again only when the object's list of
    // components has changed since. Components are only ever added last, so while the last one
    // seen is still there and still last, and the length is the same, nothing came or went; a
    // component added where a deleted one was shows as the deleted one's expired life.
    bool TintTargetsCurrent() const;
    void FindTintTargets();

    bool inside_ = false;
    bool down_ = false;
    std::vector<Graphic*> tint_targets_;
    std::size_t seen_components_ = 0;
    const Component* seen_last_ = nullptr;
    std::weak_ptr<const void> seen_last_life_;
};

}  // namespace engine
