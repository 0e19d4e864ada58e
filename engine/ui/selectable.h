#pragma once
// Base of the elements a player operates (button, slider): whether it takes the pointer at all
// (`interactable`, and every canvas group above it), and a colour tint of the graphics on its own
// object for the normal, hovered, pressed and disabled states.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/pointer_events.h"
#include "engine/base/color.h"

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
    // The graphics on this object, found again only when its list of components has changed.
    void FindTintTargets();

    bool inside_ = false;
    bool down_ = false;
    std::vector<Graphic*> tint_targets_;
    std::uint64_t tint_targets_version_ = ~std::uint64_t{0};  // none found yet
};

}  // namespace engine
