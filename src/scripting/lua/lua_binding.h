#pragma once
// How a source file adds class bindings without touching the host: define a binding function
// with ZINTRA_LUA_BINDING in any .cpp of the scripting library, and every new environment runs
// it (all bindings run in the order of their ids, so the result does not depend on link order).
//
//   // bind_utils.cpp
//   #include "src/scripting/lua/lua_binding.h"
//   ZINTRA_LUA_BINDING(Utils) {
//       b.Class<zintra::Utils>("Utils").Function("GetMilliDots", &zintra::Utils::GetMilliDots);
//   }
//
// The scripting library is linked whole (every object file kept) so that these files, which
// nothing else references, still register.
#include <lua.hpp>

#include "src/scripting/lua/lua_call.h"
#include "src/scripting/lua/lua_class.h"

namespace zintra::scripting {

class Binder {
public:
    explicit Binder(lua_State* L) : L_(L) {}
    lua_State* L() const { return L_; }

    template <class T> ClassBuilder<T> Class(const char* name) { return ClassBuilder<T>(L_, name); }

    // A global function (several callables make overloads).
    template <class... F> void Global(const char* name, F... fns) {
        PushCallable(L_, fns...);
        lua_setglobal(L_, name);
    }

private:
    lua_State* L_;
};

using BindingFn = void (*)(Binder&);

// Adds `fn` to the bindings every environment installs. For static registrars only.
struct BindingRegistrar {
    BindingRegistrar(const char* id, BindingFn fn);
};

// Runs every registered binding on `L` (LuaEnv does this when it is created).
void InstallBindings(lua_State* L);

}  // namespace zintra::scripting

#define ZINTRA_LUA_BINDING(ID)                                                                     \
    static void ZintraLuaBinding_##ID(::zintra::scripting::Binder& b);                               \
    static const ::zintra::scripting::BindingRegistrar kZintraLuaBindingRegistrar_##ID(#ID,          \
                                                                                   &ZintraLuaBinding_##ID); \
    static void ZintraLuaBinding_##ID([[maybe_unused]] ::zintra::scripting::Binder& b)
