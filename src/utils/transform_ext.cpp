/*
 * Edits elements through their Transform: placement, parenting, click listeners and removal of
 * children, plus one rounding helper. The setters for a single coordinate read the whole vector,
 * replace one part and write it back, so the other parts keep their values. Anchored setters first
 * ask whether the element belongs to a canvas. Nothing is stored between calls.
 */
#include "src/utils/transform_ext.h"

#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "src/common/rounding.h"

namespace zintra {

void TransformExt::Reset(engine::Transform* trans) {
    if (!trans) return;
    trans->localPosition = {};
    trans->localRotationZ = 0.0f;
    trans->localScale = {1.0f, 1.0f, 1.0f};
}

void TransformExt::BindClick(engine::Transform* trans, std::string_view path, engine::UIEvent<>::Listener clickEvent) {
    // FindButton gives null for a missing element, child or button, so one test covers all three.
    if (engine::Button* button = FindButton(trans, path)) button->onClick.AddListener(std::move(clickEvent));
}

bool TransformExt::IsUIElement(const engine::Transform& trans) {
    return trans.sceneObject().GetComponentInParent<engine::Canvas>() != nullptr;
}

void TransformExt::SetAnchoredPositionX(engine::Transform* trans, float v) {
    if (!trans || !IsUIElement(*trans)) return;
    engine::Vec2 p = trans->anchoredPosition();
    p.x = v;
    trans->SetAnchoredPosition(p);
}

void TransformExt::SetAnchoredPositionY(engine::Transform* trans, float v) {
    if (!trans || !IsUIElement(*trans)) return;
    engine::Vec2 p = trans->anchoredPosition();
    p.y = v;
    trans->SetAnchoredPosition(p);
}

void TransformExt::SetAnchoredPositionZ(engine::Transform* trans, float /*v*/) {
    if (!trans || !IsUIElement(*trans)) return;
    trans->SetAnchoredPosition(trans->anchoredPosition());
}

// Works in world space. Axis 0 is x, 1 is y, and any other value selects z.
void TransformExt::SetPosition(engine::Transform* trans, int axis, float v) {
    if (!trans) return;
    engine::Vec3 p = trans->position();
    (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = v;
    trans->SetPosition(p);
}

void TransformExt::AddChild(engine::Transform* trans, engine::Transform* child) {
    // An element cannot become its own child.
    if (!trans || !child || trans == child) return;
    // A parent below its own child would cut the subtree off the tree.
    if (trans->sceneObject().IsChildOf(&child->sceneObject())) return;
    child->sceneObject().SetParent(&trans->sceneObject(), true);
}

void TransformExt::ClearChild(engine::Transform* trans) {
    if (!trans) return;
    engine::SceneObject& parent = trans->sceneObject();
    std::vector<engine::SceneObject*> children;
    // The children are copied out first because detaching them below shrinks the list that
    // GetChild indexes; removing while counting up would skip some.
    for (std::size_t i = 0; i < parent.childCount(); ++i) children.push_back(parent.GetChild(i));
    for (engine::SceneObject* child : children) {
        parent.world().Destroy(child);
        child->SetParent(nullptr, true);
    }
}

// With digit 1, 2.25 scales to 22.5 and rounds to 23, giving 2.3, while -2.25 goes up to -2.2.
double TransformExt::RoundChinese(double value, int digit) {
    const double scale = std::pow(10.0, digit);
    return RoundHalfUp(value * scale) / scale;
}

}  // namespace zintra
