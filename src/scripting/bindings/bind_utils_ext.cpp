// TransformExt, DelayUtils, TweenExt with its tweens, and EngineObjectExtension as scripts see
// them. Components found by these helpers are handed out as their most derived bound class.
#include <stdexcept>

#include "src/common/delay_utils.h"
#include "src/common/engine_object_extension.h"
#include "src/utils/transform_ext.h"
#include "src/common/tween_ext.h"
#include "src/scripting/bindings/bind_utils_support.h"
#include "src/scripting/lua/lua_binding.h"

using engine::Component;
using engine::SceneObject;
using engine::Transform;
using zintra::NumberTween;
using zintra::TransformExt;

namespace {

Component* FindByPath(Transform* trans, std::string_view path, std::string_view type) {
    if (!trans) return nullptr;
    SceneObject* child = trans->sceneObject().Find(path);
    return child ? zintra::scripting::FindComponentByClassName(*child, type) : nullptr;
}

Component* FindInParent(Transform* trans, std::string_view type) {
    for (SceneObject* o = trans ? &trans->sceneObject() : nullptr; o; o = o->parent())
        if (Component* c = zintra::scripting::FindComponentByClassName(*o, type)) return c;
    return nullptr;
}

// IsNull(o): nil, or an engine object that is gone. Any other value is not null.
int IsNull(lua_State* L) {
    if (lua_isnoneornil(L, 1)) {
        lua_pushboolean(L, 1);
        return 1;
    }
    const zintra::scripting::Box* box = zintra::scripting::ToBox(L, 1);
    lua_pushboolean(L, box && box->IsNull());
    return 1;
}

}  // namespace

ZINTRA_LUA_BINDING(UtilsTransformExt) {
    b.Class<TransformExt>("TransformExt")
        .Function("Show", [](SceneObject* x) { TransformExt::Show(x); }, [](Transform* x) { TransformExt::Show(x); },
                  [](Component* x) { TransformExt::Show(x); })
        .Function("Hide", [](SceneObject* x) { TransformExt::Hide(x); }, [](Transform* x) { TransformExt::Hide(x); },
                  [](Component* x) { TransformExt::Hide(x); })
        .Function("Reset", &TransformExt::Reset)
        .Function("BindClick", [](Transform* t, std::string_view path, std::function<void()> click) {
            TransformExt::BindClick(t, path, std::move(click));
        })
        .Function("FindText", [](Transform* t, std::string_view path) { return FindByPath(t, path, "Text"); })
        .Function("FindImage", [](Transform* t, std::string_view path) { return FindByPath(t, path, "Image"); })
        .Function("FindButton", [](Transform* t, std::string_view path) { return FindByPath(t, path, "Button"); })
        // The requested kind by its class name: TransformExt.FindT(t, "Ok", "Button").
        .Function("FindT", &FindByPath)
        .Function("FindComponentInParent", &FindInParent)
        .Function("SetPositionX", &TransformExt::SetPositionX)
        .Function("SetPositionY", &TransformExt::SetPositionY)
        .Function("SetPositionZ", &TransformExt::SetPositionZ)
        .Function("SetLocalPositionX", &TransformExt::SetLocalPositionX)
        .Function("SetLocalPositionY", &TransformExt::SetLocalPositionY)
        .Function("SetLocalPositionZ", &TransformExt::SetLocalPositionZ)
        .Function("SetAnchoredPositionX", &TransformExt::SetAnchoredPositionX)
        .Function("SetAnchoredPositionY", &TransformExt::SetAnchoredPositionY)
        .Function("SetAnchoredPositionZ", &TransformExt::SetAnchoredPositionZ)
        .Function("SetEulerAnglesX", &TransformExt::SetEulerAnglesX)
        .Function("SetEulerAnglesY", &TransformExt::SetEulerAnglesY)
        .Function("SetEulerAnglesZ", &TransformExt::SetEulerAnglesZ)
        .Function("SetLocalScaleX", &TransformExt::SetLocalScaleX)
        .Function("SetLocalScaleY", &TransformExt::SetLocalScaleY)
        .Function("SetLocalScaleZ", &TransformExt::SetLocalScaleZ)
        .Function("AddChild", &TransformExt::AddChild)
        .Function("ClearChild", &TransformExt::ClearChild)
        .Function("RoundChinese", &TransformExt::RoundChinese);
}

ZINTRA_LUA_BINDING(UtilsTweens) {
    // Options return the tween itself, so they chain: TweenExt.To(0, 1, 2, f):SetDelay(1):SetEase("OutQuad").
    b.Class<NumberTween>("Tween")
        .Method("SetEase", [](NumberTween& t, std::string_view name) -> NumberTween& {
            if (!t.SetEase(name)) throw std::invalid_argument("SetEase: unknown ease '" + std::string(name) + "'");
            return t;
        })
        .Method("SetDelay", &NumberTween::SetDelay)
        .Method("SetUpdate", &NumberTween::SetUpdate)
        .Method("OnComplete", [](NumberTween& t, std::function<void()> f) -> NumberTween& { return t.OnComplete(std::move(f)); })
        .Method("Kill", [](NumberTween& t, std::optional<bool> complete) { t.Kill(complete.value_or(false)); })
        .Method("IsActive", &NumberTween::IsActive)
        .Method("IsComplete", &NumberTween::IsComplete)
        .Property("value", &NumberTween::value);

    b.Class<zintra::TweenExt>("TweenExt").Function("To", &zintra::TweenExt::To);
    b.Class<zintra::DelayUtils>("DelayUtils")
        .Function("DelayCall", &zintra::DelayUtils::DelayCall)
        .Function("DelayCallPro", &zintra::DelayUtils::DelayCallPro);

    b.Class<zintra::EngineObjectExtension>("EngineObjectExtension");
    zintra::scripting::SetRawFunctions(b.L(), "EngineObjectExtension", {{"IsNull", &IsNull}});
}
