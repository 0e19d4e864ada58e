/*
 * Keeps the hover and press flags that pointer events set and turns them into a tint on the
 * object's graphics. Every handler ends in ApplyTint, which works the colour out afresh from the
 * current flags and IsInteractable.
 */
#include "engine/ui/selectable.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    // With no live canvas group nothing above can refuse, so the walk up the parents is skipped.
    if (!CanvasGroup::anyLive()) return true;
    for (const SceneObject* o = &sceneObject(); o; o = o->parent())
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->isActiveAndEnabled() && !g->interactable) return false;
    return true;
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    down_ = true;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Cleared without asking IsInteractable, so an element disabled during a press does not stay
    // pressed.
    down_ = false;
    ApplyTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    inside_ = true;
    ApplyTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
    inside_ = false;
    ApplyTint();
}

void Selectable::OnDisable() {
    inside_ = down_ = false;
    // White multiplies to no change, so the graphics return to their own colour.
    for (Graphic* g : sceneObject().GetComponents<Graphic>()) g->tintColor = Color::White();
}

void Selectable::FindTintTargets() {
    tint_targets_.clear();
    for (const auto& c : sceneObject().components())
        if (auto* g = ComponentCast<Graphic>(c.get())) tint_targets_.push_back(g);
    tint_targets_version_ = sceneObject().componentsVersion();
}

void Selectable::ApplyTint() {
    if (transition != SelectableTransition::ColorTint) return;
    // The order is the priority: disabled beats pressed, and pressed beats hovered.
    const Color tint = !IsInteractable() ? colors.disabledColor
                       : down_           ? colors.pressedColor
                       : inside_         ? colors.highlightedColor
                                         : colors.normalColor;
    // Every frame: the graphics are found again only when the object's components changed.
    if (tint_targets_version_ != sceneObject().componentsVersion()) FindTintTargets();
    for (Graphic* g : tint_targets_)
        if (!g->isDestroyed()) g->tintColor = tint;
}

}  // namespace engine
