#pragma once
// Small pieces shared by the utility bindings.
#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "src/scripting/lua/lua_object.h"

namespace zintra::scripting {

// Adds plain Lua C functions to the global class table `className` (made by a class binding
// before): for helpers that work on Lua values of any kind, which typed conversions cannot hold.
inline void SetRawFunctions(lua_State* L, const char* className,
                            std::initializer_list<std::pair<const char*, lua_CFunction>> functions) {
    lua_getglobal(L, className);
    for (const auto& [name, fn] : functions) {
        lua_pushcfunction(L, fn);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
}

// A script number (integer or real) as whole units, truncated towards zero, as the utilities'
// integer forms take reals. NaN, infinities and values beyond 64 bits are errors.
inline std::int64_t WholeNumber(double v, const char* operation) {
    if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) throw std::invalid_argument(std::string(operation) + ": not a finite number");
    return static_cast<std::int64_t>(v);
}

// The first live component of `o` whose bound class, or a bound base of it, is named `type`
// ("Image", "Button"): how scripts name component kinds.
inline engine::Component* FindComponentByClassName(const engine::SceneObject& o, std::string_view type) {
    for (const auto& c : o.components()) {
        if (c->isDestroyed()) continue;
        const engine::Component& component = *c;  // typeid of a plain reference: clang warns on *c
        for (const ClassInfo* cls = FindClassByType(typeid(component)); cls; cls = cls->base)
            if (cls->name == type) return c.get();
    }
    return nullptr;
}

}  // namespace zintra::scripting
