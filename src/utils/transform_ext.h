#pragma once
// TransformExt: shortcuts on scene objects and UI elements for the game and its scripts. Every
// operation takes the element first and does nothing for a missing one. Child paths are names
// joined by "/", relative to the element, inactive children included.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace zintra {

class TransformExt {
public:
    // Activate or deactivate the element's scene object.
    static void Show(engine::SceneObject* x) { SetActive(x, true); }
    static void Show(engine::Transform* x) { SetActive(x ? &x->sceneObject() : nullptr, true); }
    static void Show(engine::Component* x) { SetActive(x ? &x->sceneObject() : nullptr, true); }
    static void Hide(engine::SceneObject* x) { SetActive(x, false); }
    static void Hide(engine::Transform* x) { SetActive(x ? &x->sceneObject() : nullptr, false); }
    static void Hide(engine::Component* x) { SetActive(x ? &x->sceneObject() : nullptr, false); }

    // Local position 0, no rotation, local scale 1.
    static void Reset(engine::Transform* trans);
    // The button on the child at path (if there is one) gets clickEvent as one more listener.
    static void BindClick(engine::Transform* trans, std::string_view path, engine::UIEvent<>::Listener clickEvent);

    template <class T> static T* FindT(engine::Transform* trans, std::string_view path) {
        if (!trans) return nullptr;
        engine::SceneObject* child = trans->sceneObject().Find(path);
        return child ? child->GetComponent<T>() : nullptr;
    }
    static engine::Text* FindText(engine::Transform* trans, std::string_view path) { return FindT<engine::Text>(trans, path); }
    static engine::Image* FindImage(engine::Transform* trans, std::string_view path) {
        return FindT<engine::Image>(trans, path);
    }
    static engine::Button* FindButton(engine::Transform* trans, std::string_view path) {
        return FindT<engine::Button>(trans, path);
    }
    // On trans, else on its parent, and so on up.
    template <class T> static T* FindComponentInParent(engine::Transform* trans) {
        return trans ? trans->sceneObject().GetComponentInParent<T>() : nullptr;
    }

    static void SetPositionX(engine::Transform* trans, float v) { SetPosition(trans, 0, v); }
    static void SetPositionY(engine::Transform* trans, float v) { SetPosition(trans, 1, v); }
    static void SetPositionZ(engine::Transform* trans, float v) { SetPosition(trans, 2, v); }
    static void SetLocalPositionX(engine::Transform* trans, float v) { if (trans) trans->localPosition.x = v; }
    static void SetLocalPositionY(engine::Transform* trans, float v) { if (trans) trans->localPosition.y = v; }
    static void SetLocalPositionZ(engine::Transform* trans, float v) { if (trans) trans->localPosition.z = v; }
    // Only for UI elements (below a canvas): other objects have no anchored position.
    static void SetAnchoredPositionX(engine::Transform* trans, float v);
    static void SetAnchoredPositionY(engine::Transform* trans, float v);
    // An anchored position has no z: written back unchanged.
    static void SetAnchoredPositionZ(engine::Transform* trans, float v);
    // Objects turn about z only in this 2D engine, so x and y angles are always 0 and writing
    // them changes nothing; z replaces the world rotation.
    static void SetEulerAnglesX(engine::Transform* /*trans*/, float /*v*/) {}
    static void SetEulerAnglesY(engine::Transform* /*trans*/, float /*v*/) {}
    static void SetEulerAnglesZ(engine::Transform* trans, float v) { if (trans) trans->SetRotationZ(v); }
    static void SetLocalScaleX(engine::Transform* trans, float v) { if (trans) trans->localScale.x = v; }
    static void SetLocalScaleY(engine::Transform* trans, float v) { if (trans) trans->localScale.y = v; }
    static void SetLocalScaleZ(engine::Transform* trans, float v) { if (trans) trans->localScale.z = v; }

    // child under trans, keeping its world placement.
    static void AddChild(engine::Transform* trans, engine::Transform* child);
    // Every child's object is destroyed at the end of the frame; they leave trans at once, so
    // trans counts no children from now on.
    static void ClearChild(engine::Transform* trans);

    // floor(value * 10^digit + 0.5) / 10^digit: halves up, as displayed amounts are rounded.
    static double RoundChinese(double value, int digit);

private:
    static void SetActive(engine::SceneObject* x, bool on) { if (x) x->SetActive(on); }
    static void SetPosition(engine::Transform* trans, int axis, float v);
    static bool IsUIElement(const engine::Transform& trans);
};

}  // namespace zintra
