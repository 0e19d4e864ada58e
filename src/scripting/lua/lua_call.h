#pragma once
// Turning C++ callables into Lua functions. Any function pointer, lambda or functor becomes a C
// closure that reads its arguments with Stack<>, calls it and pushes the result. Several
// callables under one name are overloads: the first whose arity and argument types match the
// call is taken. A C++ exception from the callee becomes a Lua error (raised after the C++ work
// is finished, so no C++ frame is skipped); in debug builds a guard checks that each call leaves
// exactly its results on the stack.
#include <lua.hpp>

#include <cassert>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "src/scripting/lua/lua_stack.h"

namespace zintra::scripting {

// --- signatures of callables ----------------------------------------------------------------

template <class F> struct Signature : Signature<decltype(&F::operator())> {};
template <class R, class... A> struct Signature<R (*)(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
};
template <class R, class... A> struct Signature<R (*)(A...) noexcept> : Signature<R (*)(A...)> {};
template <class C, class R, class... A> struct Signature<R (C::*)(A...) const> : Signature<R (*)(A...)> {};
template <class C, class R, class... A> struct Signature<R (C::*)(A...)> : Signature<R (*)(A...)> {};
template <class C, class R, class... A> struct Signature<R (C::*)(A...) const noexcept> : Signature<R (*)(A...)> {};
template <class C, class R, class... A> struct Signature<R (C::*)(A...) noexcept> : Signature<R (*)(A...)> {};

// A member function pointer as a callable taking the object first (as Self&).
template <class Self, class C, class R, class... A> auto MemberCall(R (C::*pm)(A...)) {
    return [pm](Self& self, A... a) -> R { return (self.*pm)(std::forward<A>(a)...); };
}
template <class Self, class C, class R, class... A> auto MemberCall(R (C::*pm)(A...) const) {
    return [pm](Self& self, A... a) -> R { return (self.*pm)(std::forward<A>(a)...); };
}
template <class Self, class C, class R, class... A> auto MemberCall(R (C::*pm)(A...) noexcept) {
    return [pm](Self& self, A... a) -> R { return (self.*pm)(std::forward<A>(a)...); };
}
template <class Self, class C, class R, class... A> auto MemberCall(R (C::*pm)(A...) const noexcept) {
    return [pm](Self& self, A... a) -> R { return (self.*pm)(std::forward<A>(a)...); };
}
// Anything that is not a member function pointer is already a free callable.
template <class Self, class F>
    requires(!std::is_member_function_pointer_v<F>)
F MemberCall(F f) {
    return f;
}

namespace detail {

struct StackGuard {
#ifndef NDEBUG
    lua_State* L;
    int expected;
    StackGuard(lua_State* l, int base) : L(l), expected(base) {}
    void Check(int pushed) const { assert(lua_gettop(L) == expected + pushed && "binding left the stack unbalanced"); }
#else
    StackGuard(lua_State*, int) {}
    void Check(int) const {}
#endif
};

template <class Args, std::size_t... I> bool ArgsMatch([[maybe_unused]] lua_State* L, [[maybe_unused]] int first,
                                                       std::index_sequence<I...>) {
    return (StackOf<std::tuple_element_t<I, Args>>::Is(L, first + static_cast<int>(I)) && ...);
}

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

// How many trailing optional<> parameters the callable has: a call may leave those out.
template <class Args, std::size_t N = std::tuple_size_v<Args>> constexpr int OptionalTail() {
    if constexpr (N == 0) {
        return 0;
    } else if constexpr (IsOptional<std::remove_cvref_t<std::tuple_element_t<N - 1, Args>>>::value) {
        return 1 + OptionalTail<Args, N - 1>();
    } else {
        return 0;
    }
}

// Calls f with the Lua arguments first.. and pushes its result; returns the number pushed.
template <class F, std::size_t... I> int CallWith(lua_State* L, F& f, [[maybe_unused]] int first, std::index_sequence<I...>) {
    using Sig = Signature<std::decay_t<F>>;
    using R = typename Sig::Result;
    using Args = typename Sig::Args;
    std::string failure;
    int pushed = 0;
    {
        const StackGuard guard(L, lua_gettop(L));
        try {
            if constexpr (std::is_void_v<R>) {
                f(StackOf<std::tuple_element_t<I, Args>>::Get(L, first + static_cast<int>(I))...);
            } else {
                pushed = PushResult<R>(L, f(StackOf<std::tuple_element_t<I, Args>>::Get(L, first + static_cast<int>(I))...));
            }
        } catch (const std::exception& e) {
            failure = e.what();
        }
        if (failure.empty()) guard.Check(pushed);
    }
    if (!failure.empty()) return luaL_error(L, "%s", failure.c_str());
    return pushed;
}

template <class F> int Call(lua_State* L, F& f, int first) {
    using Args = typename Signature<std::decay_t<F>>::Args;
    return CallWith(L, f, first, std::make_index_sequence<std::tuple_size_v<Args>>{});
}

template <class F> bool Matches(lua_State* L, int first) {
    using Args = typename Signature<std::decay_t<F>>::Args;
    constexpr int n = static_cast<int>(std::tuple_size_v<Args>);
    const int given = lua_gettop(L) - first + 1;
    if (given > n || given < n - OptionalTail<Args>()) return false;
    return ArgsMatch<Args>(L, first, std::make_index_sequence<n>{});
}

template <class... F> struct Callables {
    std::tuple<F...> fns;
};

template <class... F> int Trampoline(lua_State* L) {
    auto* c = static_cast<Callables<F...>*>(lua_touserdata(L, lua_upvalueindex(1)));
    if constexpr (sizeof...(F) == 1) {
        return Call(L, std::get<0>(c->fns), 1);
    } else {
        int result = -1;
        bool found = false;
        auto tryOne = [&](auto& f) {
            if (found || !Matches<std::decay_t<decltype(f)>>(L, 1)) return;
            found = true;
            result = Call(L, f, 1);
        };
        std::apply([&](auto&... f) { (tryOne(f), ...); }, c->fns);
        if (!found) {
            lua_Debug ar;
            const char* name = lua_getstack(L, 0, &ar) && lua_getinfo(L, "n", &ar) && ar.name ? ar.name : "?";
            return luaL_error(L, "no overload of '%s' takes these %d arguments", name, lua_gettop(L));
        }
        return result;
    }
}

template <class T> int DestroyUserdata(lua_State* L) {
    static_cast<T*>(lua_touserdata(L, 1))->~T();
    return 0;
}

}  // namespace detail

// Pushes the callables as one Lua function (overloads when more than one).
template <class... F> void PushCallable(lua_State* L, F... fns) {
    using C = detail::Callables<F...>;
    void* mem = lua_newuserdatauv(L, sizeof(C), 0);
    new (mem) C{std::tuple<F...>(std::move(fns)...)};
    if constexpr (!std::is_trivially_destructible_v<C>) {
        lua_createtable(L, 0, 1);
        lua_pushcfunction(L, &detail::DestroyUserdata<C>);
        lua_setfield(L, -2, "__gc");
        lua_setmetatable(L, -2);
    }
    lua_pushcclosure(L, &detail::Trampoline<F...>, 1);
}

// A C++ std::function as a Lua value: nil when empty, else a function calling it.
template <class R, class... A> int Stack<std::function<R(A...)>>::Push(lua_State* L, const std::function<R(A...)>& fn) {
    if (!fn) lua_pushnil(L);
    else PushCallable(L, fn);
    return 1;
}

}  // namespace zintra::scripting
