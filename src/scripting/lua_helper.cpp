/*
 * Finds and creates components by their script-side class name. Lookup walks the bound class chain
 * of the components on an object, while creation goes through a table of factories filled at run
 * time, so a type can be found here without being registered for creation.
 */
#include "src/scripting/lua_helper.h"

#include <map>
#include <typeindex>

#include "src/scripting/lua/lua_object.h"

namespace zintra {
namespace {

// A function-local static is built on first use, so registration works even during the static
// initialization of another file.
std::map<std::string, LuaHelper::Factory, std::less<>>& Factories() {
    static std::map<std::string, LuaHelper::Factory, std::less<>> factories;
    return factories;
}

}  // namespace

// A second registration under the same name replaces the earlier factory.
void LuaHelper::RegisterComponentType(std::string name, Factory factory) { Factories()[std::move(name)] = std::move(factory); }

bool LuaHelper::IsComponentType(std::string_view name) { return Factories().find(name) != Factories().end(); }

engine::Component* LuaHelper::GetComponent(const engine::SceneObject& o, std::string_view type) {
    for (const auto& c : o.components()) {
        if (c->isDestroyed()) continue;
        const engine::Component& component = *c;
        for (const auto* cls = scripting::FindClassByType(typeid(component)); cls; cls = cls->base)
            if (cls->name == type) return c.get();
    }
    return nullptr;
}

engine::Component* LuaHelper::AddComponent(engine::SceneObject& o, std::string_view type) {
    auto it = Factories().find(type);
    return it == Factories().end() ? nullptr : it->second(o);
}

engine::Component* LuaHelper::AddMissingComponent(engine::SceneObject& o, std::string_view type) {
    if (engine::Component* existing = GetComponent(o, type)) return existing;
    return AddComponent(o, type);
}

}  // namespace zintra
