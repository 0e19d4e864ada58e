#include "engine/ui/selectable.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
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
    for (Graphic* g : sceneObject().GetComponents<Graphic>()) g->tintColor = Color::White();
}

bool Selectable::TintTargetsCurrent() const {
    const auto& list = sceneObject().components();
    if (list.size() != seen_components_ || list.empty() || list.back().get() != seen_last_) return false;
    // This component is alive while it runs; any other last one may have been replaced.
    return seen_last_ == this || !seen_last_life_.expired();
}

void Selectable::FindTintTargets() {
    const auto& list = sceneObject().components();
    tint_targets_.clear();
    for (const auto& c : list)
        if (auto* g = ComponentCast<Graphic>(c.get())) tint_targets_.push_back(g);
    seen_components_ = list.size();
    seen_last_ = list.empty() ? nullptr : list.back().get();
    seen_last_life_ = list.empty() || seen_last_ == this ? std::weak_ptr<const void>{} : list.back()->life().Watch();
}

void Selectable::ApplyTint() {
    if (transition != SelectableTransition::ColorTint) return;
    const Color tint = !IsInteractable() ? colors.disabledColor
                       : down_           ? colors.pressedColor
                       : inside_         ? colors.highlightedColor
                                         : colors.normalColor;
    // Every frame: the graphics are found again only when the object's components changed.
    if (!TintTargetsCurrent()) FindTintTargets();
    for (Graphic* g : tint_targets_)
        if (!g->isDestroyed()) g->tintColor = tint;
}

}  // namespace engine
