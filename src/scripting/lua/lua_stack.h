#pragma once
// Conversions between C++ values and the Lua stack, one Stack<T> per kind of type:
//   Push(L, v)   pushes v (returns the number of values pushed);
//   Get(L, i)    reads argument i or raises a Lua error naming the argument and what it expected;
//   Is(L, i)     whether argument i would convert (overload resolution).
// Numbers, booleans, texts, enums, vectors (Lua sequences), optionals (nil), JSON values (Lua
// tables, as the "rapidjson" module reads and writes them), Lua functions (LuaFunction and
// std::function, which call back protected and report errors), tuples (several results) and,
// for every other class type, objects boxed by lua_object.h: T by value is copied into Lua,
// T* / T& are borrowed (or tracked for engine objects), std::shared_ptr<T> is shared.
#include <lua.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "src/scripting/lua/lua_json.h"
#include "src/scripting/lua/lua_object.h"
#include "src/scripting/lua/lua_ref.h"

namespace zintra::scripting {

// --- objects --------------------------------------------------------------------------------

namespace detail {

template <class T> std::weak_ptr<const void> WatchLife(T* p) {
    if constexpr (std::is_base_of_v<engine::Component, T> || std::is_base_of_v<engine::SceneObject, T>)
        return p->life().Watch();
    else if constexpr (std::is_base_of_v<engine::Transform, T>)
        return p->sceneObject().life().Watch();
    else
        return {};
}
template <class T> constexpr bool kTracked = std::is_base_of_v<engine::Component, T> ||
                                             std::is_base_of_v<engine::SceneObject, T> ||
                                             std::is_base_of_v<engine::Transform, T>;

[[noreturn]] void RaiseUnbound(lua_State* L, const char* cppName);

// The class to box `p` as: its dynamic class when that is bound and derived from T, else T's.
template <class T> std::pair<const ClassInfo*, void*> ClassFor(lua_State* L, T* p) {
    const ClassInfo* cls = &ClassOf<std::remove_const_t<T>>();
    void* ptr = const_cast<std::remove_const_t<T>*>(p);
    if constexpr (std::is_polymorphic_v<T>) {
        if (const ClassInfo* dyn = FindClassByType(typeid(*p)); dyn && dyn != cls && dyn->DerivesFrom(cls))
            return {dyn, const_cast<void*>(dynamic_cast<const void*>(p))};
    }
    if (!cls->bound) RaiseUnbound(L, typeid(T).name());
    return {cls, ptr};
}

template <class T> int PushPointer(lua_State* L, T* p) {
    if (!p) {
        lua_pushnil(L);
        return 1;
    }
    using U = std::remove_const_t<T>;
    if constexpr (requires(U* u) { u->weak_from_this(); }) {
        if (auto sp = const_cast<U*>(p)->weak_from_this().lock()) {
            auto [cls, ptr] = ClassFor<T>(L, p);
            NewBox(L, cls, ptr)->keep = std::static_pointer_cast<void>(std::shared_ptr<U>(sp, const_cast<U*>(p)));
            return 1;
        }
    }
    auto [cls, ptr] = ClassFor<T>(L, p);
    Box* box = NewBox(L, cls, ptr);
    if constexpr (kTracked<U>) {
        box->life = WatchLife(const_cast<U*>(p));
        box->tracked = true;
    }
    return 1;
}

}  // namespace detail

template <class T> struct Stack {
    static constexpr bool isObject = true;
    static_assert(std::is_class_v<T>, "no script conversion for this type");

    static int Push(lua_State* L, T value) {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        const ClassInfo* cls = &ClassOf<T>();
        if (!cls->bound) detail::RaiseUnbound(L, typeid(T).name());
        Box* box = NewBox(L, cls, nullptr, sizeof(T));
        void* storage = reinterpret_cast<unsigned char*>(box) + sizeof(Box);
        box->ptr = new (storage) T(std::move(value));
        box->destroyValue = [](void* v) { static_cast<T*>(v)->~T(); };
        return 1;
    }
    static T& Get(lua_State* L, int i) { return *static_cast<T*>(CheckObject(L, i, &ClassOf<T>(), false)); }
    static bool Is(lua_State* L, int i) { return !lua_isnil(L, i) && IsObject(L, i, &ClassOf<T>()); }
};

template <class T> struct Stack<T*> {
    static constexpr bool isObject = false;
    static int Push(lua_State* L, T* p) { return detail::PushPointer(L, p); }
    static T* Get(lua_State* L, int i) {
        return static_cast<T*>(CheckObject(L, i, &ClassOf<std::remove_const_t<T>>(), true));
    }
    static bool Is(lua_State* L, int i) { return IsObject(L, i, &ClassOf<std::remove_const_t<T>>()); }
};

template <class T> struct Stack<std::shared_ptr<T>> {
    static constexpr bool isObject = false;
    static int Push(lua_State* L, const std::shared_ptr<T>& p) {
        if (!p) {
            lua_pushnil(L);
            return 1;
        }
        auto [cls, ptr] = detail::ClassFor<T>(L, p.get());
        NewBox(L, cls, ptr)->keep = std::const_pointer_cast<void>(std::static_pointer_cast<const void>(p));
        return 1;
    }
    static std::shared_ptr<T> Get(lua_State* L, int i) {
        T* p = static_cast<T*>(CheckObject(L, i, &ClassOf<std::remove_const_t<T>>(), true));
        if (!p) return nullptr;
        Box* box = ToBox(L, i);
        if (box->keep) return std::shared_ptr<T>(box->keep, p);
        if constexpr (requires { p->weak_from_this(); }) {
            if (auto sp = p->weak_from_this().lock()) return std::shared_ptr<T>(sp, p);
        }
        luaL_argerror(L, i, "object is not shared");
        return nullptr;
    }
    static bool Is(lua_State* L, int i) { return IsObject(L, i, &ClassOf<std::remove_const_t<T>>()); }
};

// A pointer to a part of an engine object (a component's event list): scripts see it as null
// once the owner is destroyed, like the owner itself.
template <class T> struct MemberRef {
    T* ptr = nullptr;
    std::weak_ptr<const void> life;
};
template <class Owner, class T> MemberRef<T> MemberOf(Owner& owner, T& member) {
    return {&member, detail::WatchLife(&owner)};
}
template <class T> struct Stack<MemberRef<T>> {
    static constexpr bool isObject = false;
    static int Push(lua_State* L, const MemberRef<T>& m) {
        if (!m.ptr) {
            lua_pushnil(L);
            return 1;
        }
        auto [cls, ptr] = detail::ClassFor<T>(L, m.ptr);
        Box* box = NewBox(L, cls, ptr);
        box->life = m.life;
        box->tracked = true;
        return 1;
    }
};

// --- plain values ---------------------------------------------------------------------------

template <> struct Stack<bool> {
    static constexpr bool isObject = false;
    static int Push(lua_State* L, bool v) { lua_pushboolean(L, v); return 1; }
    static bool Get(lua_State* L, int i) {
        luaL_checkany(L, i);
        return lua_toboolean(L, i) != 0;
    }
    static bool Is(lua_State* L, int i) { return lua_isboolean(L, i); }
};

template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct Stack<T> {
    static constexpr bool isObject = false;
    static int Push(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); return 1; }
    static T Get(lua_State* L, int i) { return static_cast<T>(luaL_checkinteger(L, i)); }
    static bool Is(lua_State* L, int i) {
        if (lua_isinteger(L, i)) return true;
        int exact = 0;
        return lua_type(L, i) == LUA_TNUMBER && (lua_tointegerx(L, i, &exact), exact != 0);
    }
};

template <class T>
    requires std::is_floating_point_v<T>
struct Stack<T> {
    static constexpr bool isObject = false;
    static int Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); return 1; }
    static T Get(lua_State* L, int i) { return static_cast<T>(luaL_checknumber(L, i)); }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
};

template <class T>
    requires std::is_enum_v<T>
struct Stack<T> {
    static constexpr bool isObject = false;
    static int Push(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); return 1; }
    static T Get(lua_State* L, int i) { return static_cast<T>(luaL_checkinteger(L, i)); }
    static bool Is(lua_State* L, int i) { return lua_isinteger(L, i); }
};

template <> struct Stack<std::string> {
    static constexpr bool isObject = false;
    static int Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); return 1; }
    static std::string Get(lua_State* L, int i) {
        std::size_t n = 0;
        const char* s = luaL_checklstring(L, i, &n);
        return {s, n};
    }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
};

// Valid while the argument stays on the stack, i.e. for the duration of a bound call.
template <> struct Stack<std::string_view> {
    static constexpr bool isObject = false;
    static int Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); return 1; }
    static std::string_view Get(lua_State* L, int i) {
        std::size_t n = 0;
        const char* s = luaL_checklstring(L, i, &n);
        return {s, n};
    }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
};

template <> struct Stack<const char*> {
    static constexpr bool isObject = false;
    static int Push(lua_State* L, const char* v) {
        if (v) lua_pushstring(L, v); else lua_pushnil(L);
        return 1;
    }
    static const char* Get(lua_State* L, int i) { return luaL_checkstring(L, i); }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
};

template <class T> struct Stack<std::optional<T>> {
    static constexpr bool isObject = false;
    static int Push(lua_State* L, const std::optional<T>& v) {
        if (!v) { lua_pushnil(L); return 1; }
        return Stack<T>::Push(L, *v);
    }
    static std::optional<T> Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return std::nullopt;
        return Stack<T>::Get(L, i);
    }
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || Stack<T>::Is(L, i); }
};

template <class T> struct Stack<std::vector<T>> {
    static constexpr bool isObject = false;
    static int Push(lua_State* L, const std::vector<T>& v) {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        for (std::size_t k = 0; k < v.size(); ++k) {
            Stack<T>::Push(L, v[k]);
            lua_rawseti(L, -2, static_cast<lua_Integer>(k + 1));
        }
        return 1;
    }
    static std::vector<T> Get(lua_State* L, int i) {
        luaL_checktype(L, i, LUA_TTABLE);
        i = lua_absindex(L, i);
        std::vector<T> out;
        const lua_Integer n = luaL_len(L, i);
        out.reserve(static_cast<std::size_t>(n));
        for (lua_Integer k = 1; k <= n; ++k) {
            lua_rawgeti(L, i, k);
            out.push_back(Stack<T>::Get(L, -1));
            lua_pop(L, 1);
        }
        return out;
    }
    static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
};

template <class T, std::size_t N> struct Stack<std::array<T, N>> {
    static constexpr bool isObject = false;
    static int Push(lua_State* L, const std::array<T, N>& v) {
        lua_createtable(L, static_cast<int>(N), 0);
        for (std::size_t k = 0; k < N; ++k) {
            Stack<T>::Push(L, v[k]);
            lua_rawseti(L, -2, static_cast<lua_Integer>(k + 1));
        }
        return 1;
    }
    // A table of exactly N values.
    static std::array<T, N> Get(lua_State* L, int i) {
        luaL_checktype(L, i, LUA_TTABLE);
        i = lua_absindex(L, i);
        if (luaL_len(L, i) != static_cast<lua_Integer>(N)) luaL_argerror(L, i, "wrong number of elements");
        std::array<T, N> out{};
        for (std::size_t k = 0; k < N; ++k) {
            lua_rawgeti(L, i, static_cast<lua_Integer>(k + 1));
            out[k] = Stack<T>::Get(L, -1);
            lua_pop(L, 1);
        }
        return out;
    }
    static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
};

template <class J>
    requires(std::is_same_v<J, nlohmann::json> || std::is_same_v<J, nlohmann::ordered_json>)
struct Stack<J> {
    static constexpr bool isObject = false;
    static int Push(lua_State* L, const J& v) {
        if constexpr (std::is_same_v<J, nlohmann::ordered_json>) PushJson(L, v);
        else PushJson(L, nlohmann::ordered_json(v));
        return 1;
    }
    static J Get(lua_State* L, int i) { return J(CheckJson(L, i)); }
    static bool Is(lua_State*, int) { return true; }
};

// Any Lua value, pinned (for callees that look at it themselves).
template <> struct Stack<LuaRef> {
    static constexpr bool isObject = false;
    static int Push(lua_State* L, const LuaRef& r) {
        lua_State* from = r.Push();
        if (!from) { lua_pushnil(L); return 1; }
        if (from != L) lua_xmove(from, L, 1);
        return 1;
    }
    static LuaRef Get(lua_State* L, int i) { return LuaRef(L, i); }
    static bool Is(lua_State*, int) { return true; }
};

template <> struct Stack<LuaFunction> {
    static constexpr bool isObject = false;
    static int Push(lua_State* L, const LuaFunction& f) { return Stack<LuaRef>::Push(L, f.ref()); }
    // nil gives an empty function.
    static LuaFunction Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return {};
        luaL_checktype(L, i, LUA_TFUNCTION);
        return LuaFunction(LuaRef(L, i));
    }
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || lua_isfunction(L, i); }
};

// A Lua function seen as a C++ callback. Errors inside it are reported ("lua callback err : ")
// and swallowed, and a non-void result is then value-initialised; after the environment is
// disposed the callback does nothing.
template <class R, class... A> struct Stack<std::function<R(A...)>> {
    static constexpr bool isObject = false;
    static std::function<R(A...)> Get(lua_State* L, int i) {
        LuaFunction fn = Stack<LuaFunction>::Get(L, i);
        if (fn.empty()) return {};
        return [fn = std::move(fn)](A... args) -> R {
            if constexpr (std::is_void_v<R>) {
                if (auto err = fn.Invoke(std::forward<A>(args)...)) ReportScriptError("lua callback err : ", *err);
            } else {
                R out{};
                if (auto err = fn.InvokeR(out, std::forward<A>(args)...)) ReportScriptError("lua callback err : ", *err);
                return out;
            }
        };
    }
    static bool Is(lua_State* L, int i) { return Stack<LuaFunction>::Is(L, i); }
    // nil when empty, else a Lua function calling it (defined in lua_call.h).
    static int Push(lua_State* L, const std::function<R(A...)>& fn);
};

template <class... T> struct Stack<std::tuple<T...>> {
    static constexpr bool isObject = false;
    static int Push(lua_State* L, const std::tuple<T...>& t) {
        return std::apply([L](const T&... v) { return (0 + ... + Stack<T>::Push(L, v)); }, t);
    }
};
template <class A, class B> struct Stack<std::pair<A, B>> {
    static constexpr bool isObject = false;
    static int Push(lua_State* L, const std::pair<A, B>& p) {
        return Stack<A>::Push(L, p.first) + Stack<B>::Push(L, p.second);
    }
};

// --- helpers for bound calls -----------------------------------------------------------------

template <class T> using StackOf = Stack<std::remove_cvref_t<T>>;

// Pushes a C++ result or callback argument. A reference to an object is pushed as a pointer to
// it (the object is not copied: requests, components), except for trivially copyable values
// (vectors, colours), which are copied so that Lua never holds a pointer into a C++ temporary.
template <class R> int PushResult(lua_State* L, R&& r) {
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_lvalue_reference_v<R> && StackOf<R>::isObject && !std::is_trivially_copyable_v<D>)
        return Stack<D*>::Push(L, &r);
    else
        return Stack<D>::Push(L, std::forward<R>(r));
}

template <class... A> ScriptStatus LuaFunction::Invoke(A&&... args) const {
    lua_State* L = ref_.Push();
    if (!L) return std::nullopt;
    (PushResult<A>(L, std::forward<A>(args)), ...);
    return detail::ProtectedCall(L, static_cast<int>(sizeof...(A)), 0);
}

template <class R, class... A> ScriptStatus LuaFunction::InvokeR(R& out, A&&... args) const {
    lua_State* L = ref_.Push();
    if (!L) return std::nullopt;
    (PushResult<A>(L, std::forward<A>(args)), ...);
    if (auto err = detail::ProtectedCall(L, static_cast<int>(sizeof...(A)), 1)) return err;
    if (StackOf<R>::Is(L, -1)) out = StackOf<R>::Get(L, -1);
    lua_pop(L, 1);
    return std::nullopt;
}

}  // namespace zintra::scripting
