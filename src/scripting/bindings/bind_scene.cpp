// The scene tree as scripts use it: scene objects, components and transforms. These are tracked
// objects: once destroyed, IsNull() is true and any other use raises an error.
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "src/scripting/lua/lua_binding.h"
#include "src/scripting/lua_helper.h"

using engine::Component;
using engine::SceneObject;
using engine::Transform;
using engine::World;

ZINTRA_LUA_BINDING(EngineScene) {
    b.Class<SceneObject>("GameObject")
        .Constructor([](std::optional<std::string> name) { return World::Get().CreateObject(name.value_or("GameObject")); })
        .Property("name", [](SceneObject& o) { return o.name(); }, [](SceneObject& o, std::string n) { o.SetName(std::move(n)); })
        .Field("tag", &SceneObject::tag)
        .Property("activeSelf", &SceneObject::activeSelf)
        .Property("activeInHierarchy", &SceneObject::activeInHierarchy)
        .Property("layer", &SceneObject::layer, &SceneObject::SetLayer)
        .Property("transform", [](SceneObject& o) { return &o.transform(); })
        .Property("parent", &SceneObject::parent)
        .Property("childCount", [](SceneObject& o) { return static_cast<int>(o.childCount()); })
        .Method("GetInstanceID", [](SceneObject& o) { return static_cast<lua_Integer>(o.instanceId()); })
        .Method("SetActive", &SceneObject::SetActive)
        .Method("GetChild", [](SceneObject& o, int i) { return i >= 0 && static_cast<std::size_t>(i) < o.childCount() ? o.GetChild(static_cast<std::size_t>(i)) : nullptr; })
        .Method("Find", [](SceneObject& o, std::string_view path) { return o.Find(path); })
        .Method("SetParent", [](SceneObject& o, SceneObject* p, std::optional<bool> stays) { o.SetParent(p, stays.value_or(true)); })
        .Method("GetSiblingIndex", &SceneObject::GetSiblingIndex)
        .Method("SetSiblingIndex", &SceneObject::SetSiblingIndex)
        .Method("SetAsFirstSibling", &SceneObject::SetAsFirstSibling)
        .Method("SetAsLastSibling", &SceneObject::SetAsLastSibling)
        .Method("IsChildOf", &SceneObject::IsChildOf)
        .Method("GetComponent", [](SceneObject& o, std::string_view type) { return zintra::LuaHelper::GetComponent(o, type); })
        .Method("AddComponent", [](SceneObject& o, std::string_view type) { return zintra::LuaHelper::AddComponent(o, type); })
        .Method("DontDestroyOnLoad", [](SceneObject& o) { o.root()->SetSurvivesSceneChange(true); })
        .Function("FindByPath", [](std::string_view path) { return World::Get().Find(path); })
        .Function("Destroy", [](SceneObject* o) { if (o) World::Get().Destroy(o); })
        .Function("DestroyImmediate", [](SceneObject* o) { if (o) World::Get().DestroyImmediate(o); });

    b.Class<Component>("Component")
        .Property("gameObject", [](Component& c) { return &c.sceneObject(); })
        .Property("transform", [](Component& c) { return &c.transform(); })
        .Property("enabled", &Component::enabled, &Component::SetEnabled)
        .Property("isActiveAndEnabled", &Component::isActiveAndEnabled)
        .Method("GetComponent", [](Component& c, std::string_view type) { return zintra::LuaHelper::GetComponent(c.sceneObject(), type); })
        .Method("StopAllCoroutines", &Component::StopAllTasks)
        .Function("Destroy", [](Component* c) { if (c) World::Get().Destroy(c); });

    b.Class<Transform>("Transform")
        .Field("localPosition", &Transform::localPosition)
        .Field("localRotationZ", &Transform::localRotationZ)
        .Field("localScale", &Transform::localScale)
        .Field("anchorMin", &Transform::anchorMin)
        .Field("anchorMax", &Transform::anchorMax)
        .Field("pivot", &Transform::pivot)
        .Field("sizeDelta", &Transform::sizeDelta)
        .Property("anchoredPosition", &Transform::anchoredPosition, &Transform::SetAnchoredPosition)
        .Property("position", &Transform::position, &Transform::SetPosition)
        .Property("rotationZ", &Transform::rotationZ, &Transform::SetRotationZ)
        .Property("lossyScale", &Transform::lossyScale)
        .Property("rectSize", &Transform::rectSize)
        .Property("gameObject", [](Transform& t) { return &t.sceneObject(); })
        .Property("parent", [](Transform& t) { SceneObject* p = t.sceneObject().parent(); return p ? &p->transform() : nullptr; })
        .Property("childCount", [](Transform& t) { return static_cast<int>(t.sceneObject().childCount()); })
        .Method("GetChild", [](Transform& t, int i) -> Transform* {
            SceneObject& o = t.sceneObject();
            return i >= 0 && static_cast<std::size_t>(i) < o.childCount() ? &o.GetChild(static_cast<std::size_t>(i))->transform() : nullptr;
        })
        .Method("Find", [](Transform& t, std::string_view path) -> Transform* {
            SceneObject* found = t.sceneObject().Find(path);
            return found ? &found->transform() : nullptr;
        })
        .Method("SetParent", [](Transform& t, Transform* p, std::optional<bool> stays) {
            t.sceneObject().SetParent(p ? &p->sceneObject() : nullptr, stays.value_or(true));
        })
        .Method("SetAsFirstSibling", [](Transform& t) { t.sceneObject().SetAsFirstSibling(); })
        .Method("SetAsLastSibling", [](Transform& t) { t.sceneObject().SetAsLastSibling(); })
        .Method("SetSiblingIndex", [](Transform& t, int i) { t.sceneObject().SetSiblingIndex(i); })
        .Method("GetSiblingIndex", [](Transform& t) { return t.sceneObject().GetSiblingIndex(); })
        .Method("TransformPoint", &Transform::TransformPoint)
        .Method("InverseTransformPoint", &Transform::InverseTransformPoint);
}

ZINTRA_LUA_BINDING(EngineTime) {
    using engine::Time;
    auto t = []() -> Time& { return World::Get().time; };
    b.Class<Time>("Time")
        .StaticProperty("time", [t] { return t().time; })
        .StaticProperty("unscaledTime", [t] { return t().unscaledTime; })
        .StaticProperty("deltaTime", [t] { return t().deltaTime; })
        .StaticProperty("unscaledDeltaTime", [t] { return t().unscaledDeltaTime; })
        .StaticProperty("fixedDeltaTime", [t] { return t().fixedDeltaTime; }, [t](float v) { t().fixedDeltaTime = v; })
        .StaticProperty("timeScale", [t] { return t().timeScale; }, [t](float v) { t().timeScale = v < 0 ? 0 : v; })
        .StaticProperty("frameCount", [t] { return t().frameCount; })
        .StaticProperty("targetFrameRate", [t] { return t().targetFrameRate; }, [t](int v) { t().targetFrameRate = v; });
}
