#pragma once
// LuaHelper: what scripts need of the C++ side that Lua has no word for. Lua tables serve as
// arrays, lists and dictionaries and Lua functions as delegates, so the creators hand those back
// (CreateArray fills n slots, for code written against fixed-size arrays); components are added
// by their script-side class name, and only when missing with AddMissingComponent.
//
// Component types scripts may add are registered by name (the bindings of each type do it).
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace zintra {

class LuaHelper {
public:
    using Factory = std::function<engine::Component*(engine::SceneObject&)>;

    static void RegisterComponentType(std::string name, Factory factory);
    template <class T> static void RegisterComponentType(std::string name) {
        RegisterComponentType(std::move(name), [](engine::SceneObject& o) -> engine::Component* { return o.AddComponent<T>(); });
    }
    static bool IsComponentType(std::string_view name);

    // The first live component whose bound class (or a bound base of it) is named `type`.
    static engine::Component* GetComponent(const engine::SceneObject& o, std::string_view type);
    // A new component of the registered type; null when no such type is registered.
    static engine::Component* AddComponent(engine::SceneObject& o, std::string_view type);
    // The existing component of that type, or a new one.
    static engine::Component* AddMissingComponent(engine::SceneObject& o, std::string_view type);
};

}  // namespace zintra
