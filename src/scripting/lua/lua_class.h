#pragma once
// The declarative class binding: one table of names per class.
//
//   b.Class<BubbleSystem>("BubbleSystem")
//       .Base<engine::Component>()
//       .StaticProperty("instance", [] { return BubbleSystem::instance; })
//       .Method("StartGame", &BubbleSystem::StartGame)      // bs:StartGame(...)
//       .Field("isGameOver", &BubbleSystem::isGameOver)     // bs.isGameOver (read and write)
//       .Property("score", &X::GetScore, &X::SetScore)
//       .Function("Create", &BubbleSystem::Create);          // BubbleSystem.Create(...)
//
// What scripts see: a global table under the class name holding the static functions, static
// fields and properties (a singleton's object is Name.Instance) and constants; calling the table
// (or Name.New) constructs when a constructor is bound. Objects read and write fields and
// properties by name and call methods with a colon; members of bound base classes are found too.
// Every object has IsNull(). Giving several callables to Method/Function makes overloads, tried in
// order. A class may be bound from several files: a later Class<T>() adds to the same tables.
#include <lua.hpp>

#include <string>
#include <type_traits>
#include <typeindex>

#include "src/scripting/lua/lua_call.h"
#include "src/scripting/lua/lua_object.h"
#include "src/scripting/lua/lua_stack.h"

namespace zintra::scripting {

namespace detail {

// Slots of a class metatable (integer keys, out of the way of the metamethods).
enum ClassSlot : int { kMethods = 1, kGetters, kSetters, kClassTable, kStaticGetters, kStaticSetters };

// Makes (or finds) the metatable and class table of `cls` in this environment and leaves the
// metatable on the stack. The class table becomes the global `cls->name`.
void OpenClass(lua_State* L, ClassInfo* cls);
// Stores the function on top of the stack (popped) under `name` in `slot` of the metatable at
// `meta`.
void SetMember(lua_State* L, int meta, ClassSlot slot, const char* name);
// Sets the constructor used by Name(...) and Name.New(...): the function on top (popped).
void SetConstructor(lua_State* L, int meta);

template <class T> void DescribeClass(ClassInfo& info, const char* name) {
    if (info.bound) return;
    info.name = name;
    info.bound = true;
    RegisterBoundClass(&info);
    if constexpr (std::is_base_of_v<engine::Component, T>)
        info.destroyRequested = [](void* p) { return static_cast<T*>(p)->isDestroyed(); };
    if constexpr (std::is_polymorphic_v<T>) RegisterClassType(typeid(T), &info);
}

}  // namespace detail

template <class T> class ClassBuilder {
public:
    ClassBuilder(lua_State* L, const char* name) : L_(L) {
        detail::DescribeClass<T>(ClassOf<T>(), name);
        detail::OpenClass(L_, &ClassOf<T>());
        meta_ = lua_gettop(L_);
    }
    ~ClassBuilder() { lua_settop(L_, meta_ - 1); }
    ClassBuilder(const ClassBuilder&) = delete;
    ClassBuilder& operator=(const ClassBuilder&) = delete;

    // Declares the bound base class B: its members are reachable from T's objects, and a T
    // object is accepted where a B is expected.
    template <class B> ClassBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        ClassInfo& info = ClassOf<T>();
        info.base = &ClassOf<B>();
        info.toBase = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
        return *this;
    }

    // Methods: member function pointers, or callables taking T& first. Several make overloads.
    template <class... F> ClassBuilder& Method(const char* name, F... fns) {
        PushCallable(L_, MemberCall<T>(fns)...);
        detail::SetMember(L_, meta_, detail::kMethods, name);
        return *this;
    }

    // A data member: read and write by name (read-only when const). Class-typed members are
    // read as copies; write through the object's own methods to change them in place.
    template <class V, class C>
        requires std::is_base_of_v<C, T>
    ClassBuilder& Field(const char* name, V C::*pm) {
        using D = std::remove_const_t<V>;
        PushCallable(L_, [pm](T& self) -> D { return self.*pm; });
        detail::SetMember(L_, meta_, detail::kGetters, name);
        if constexpr (!std::is_const_v<V>) {
            PushCallable(L_, [pm](T& self, D v) { self.*pm = std::move(v); });
            detail::SetMember(L_, meta_, detail::kSetters, name);
        }
        return *this;
    }

    // A property through a getter (member function or callable taking T&) and, optionally, a
    // setter (member function or callable taking T& and the value).
    template <class G> ClassBuilder& Property(const char* name, G getter) {
        PushCallable(L_, MemberCall<T>(getter));
        detail::SetMember(L_, meta_, detail::kGetters, name);
        return *this;
    }
    template <class G, class S> ClassBuilder& Property(const char* name, G getter, S setter) {
        Property(name, getter);
        PushCallable(L_, MemberCall<T>(setter));
        detail::SetMember(L_, meta_, detail::kSetters, name);
        return *this;
    }

    // Static functions: Name.F(...). Several make overloads.
    template <class... F> ClassBuilder& Function(const char* name, F... fns) {
        PushCallable(L_, fns...);
        lua_rawgeti(L_, meta_, detail::kClassTable);
        lua_insert(L_, -2);
        lua_setfield(L_, -2, name);
        lua_pop(L_, 1);
        return *this;
    }

    // A static variable, read and write by name (read-only when const).
    template <class V> ClassBuilder& StaticField(const char* name, V* var) {
        using D = std::remove_const_t<V>;
        PushCallable(L_, [var]() -> D { return *var; });
        detail::SetMember(L_, meta_, detail::kStaticGetters, name);
        if constexpr (!std::is_const_v<V>) {
            PushCallable(L_, [var](D v) { *var = std::move(v); });
            detail::SetMember(L_, meta_, detail::kStaticSetters, name);
        }
        return *this;
    }
    template <class G> ClassBuilder& StaticProperty(const char* name, G getter) {
        PushCallable(L_, getter);
        detail::SetMember(L_, meta_, detail::kStaticGetters, name);
        return *this;
    }
    template <class G, class S> ClassBuilder& StaticProperty(const char* name, G getter, S setter) {
        StaticProperty(name, getter);
        PushCallable(L_, setter);
        detail::SetMember(L_, meta_, detail::kStaticSetters, name);
        return *this;
    }
    // Name.Instance: the singleton's object (created on first use when the getter does so).
    template <class G> ClassBuilder& Singleton(G getter) { return StaticProperty("Instance", getter); }

    // A constant value in the class table.
    template <class V> ClassBuilder& Constant(const char* name, const V& value) {
        lua_rawgeti(L_, meta_, detail::kClassTable);
        StackOf<V>::Push(L_, value);
        lua_setfield(L_, -2, name);
        lua_pop(L_, 1);
        return *this;
    }

    // Name(args...) / Name.New(args...): factories returning T (a copy owned by Lua), T* or
    // std::shared_ptr<T>. Several make overloads.
    template <class... F> ClassBuilder& Constructor(F... factories) {
        PushCallable(L_, factories...);
        detail::SetConstructor(L_, meta_);
        return *this;
    }
    // Shorthand: Name(args...) makes a T by value with these constructor arguments.
    template <class... A> ClassBuilder& Value() {
        return Constructor([](A... a) { return T(std::move(a)...); });
    }

private:
    lua_State* L_;
    int meta_;
};

}  // namespace zintra::scripting
