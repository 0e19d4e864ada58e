#include "src/scripting/lua/lua_class.h"

#include <cstdio>
#include <memory>
#include <utility>

namespace zintra::scripting::detail {
namespace {

// Finds `key` (at 2) in `slot` of the metatable at `meta` or of its bound bases; leaves the
// member on the stack and returns true, or pushes nothing and returns false. A member found on a
// base is cached in the class's own table, so the walk happens once per name.
bool FindMember(lua_State* L, int meta, ClassSlot slot, const ClassInfo* cls) {
    lua_rawgeti(L, meta, slot);
    const int own = lua_gettop(L);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, own) != LUA_TNIL) {
        lua_remove(L, own);
        return true;
    }
    lua_pop(L, 1);
    for (const ClassInfo* base = cls->base; base; base = base->base) {
        if (lua_rawgetp(L, LUA_REGISTRYINDEX, base) != LUA_TTABLE) {
            lua_pop(L, 1);
            continue;
        }
        lua_rawgeti(L, -1, slot);
        lua_pushvalue(L, 2);
        if (lua_rawget(L, -2) != LUA_TNIL) {
            lua_pushvalue(L, 2);
            lua_pushvalue(L, -2);
            lua_rawset(L, own);  // cache
            lua_replace(L, own);
            lua_settop(L, own);
            return true;
        }
        lua_pop(L, 3);
    }
    lua_pop(L, 1);
    return false;
}

const ClassInfo* BoxClass(lua_State* L) {
    const Box* box = ToBox(L, 1);
    return box ? box->cls : nullptr;
}

// __index(obj, key): a method, else a property's value.
int Index(lua_State* L) {
    const ClassInfo* cls = BoxClass(L);
    if (!cls) return 0;
    lua_getmetatable(L, 1);
    const int meta = lua_gettop(L);
    if (FindMember(L, meta, kMethods, cls)) return 1;
    if (FindMember(L, meta, kGetters, cls)) {
        lua_pushvalue(L, 1);
        lua_call(L, 1, 1);
        return 1;
    }
    if (lua_type(L, 2) == LUA_TSTRING)
        return luaL_error(L, "%s has no member '%s'", cls->name.c_str(), lua_tostring(L, 2));
    return 0;
}

// __newindex(obj, key, value): a field's or property's setter.
int NewIndex(lua_State* L) {
    const ClassInfo* cls = BoxClass(L);
    if (!cls) return 0;
    lua_getmetatable(L, 1);
    const int meta = lua_gettop(L);
    if (!FindMember(L, meta, kSetters, cls)) {
        const bool readOnly = FindMember(L, meta, kGetters, cls);
        return luaL_error(L, readOnly ? "%s.%s is read-only" : "%s has no field '%s'", cls->name.c_str(),
                          luaL_tolstring(L, 2, nullptr));
    }
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 3);
    lua_call(L, 2, 0);
    return 0;
}

// Idempotent: Lua runs it once, but a resurrected object is collected again, and a finaliser
// reached by hand must not release the object twice. The box is emptied rather than destroyed,
// so it stays a box that reads as null; its empty shared and weak pointers own nothing, so
// skipping their destructors leaks nothing.
int Gc(lua_State* L) {
    Box* box = ToBox(L, 1);
    if (!box) return 0;
    void* ptr = std::exchange(box->ptr, nullptr);
    void (*destroyValue)(void*) = std::exchange(box->destroyValue, nullptr);
    std::shared_ptr<void> keep = std::move(box->keep);
    box->keep.reset();
    box->life.reset();
    box->tracked = false;
    if (destroyValue && ptr) destroyValue(ptr);
    keep.reset();
    return 0;
}

// The address of the object as its root bound class, so two boxes of one object compare equal.
const void* RootAddress(const Box* box) {
    void* p = box->ptr;
    for (const ClassInfo* c = box->cls; c && c->base; c = c->base) p = c->toBase ? c->toBase(p) : p;
    return p;
}

int Eq(lua_State* L) {
    const Box* a = ToBox(L, 1);
    const Box* b = ToBox(L, 2);
    lua_pushboolean(L, a && b && RootAddress(a) == RootAddress(b));
    return 1;
}

int ToString(lua_State* L) {
    const Box* box = ToBox(L, 1);
    if (!box) return 0;
    if (box->IsNull()) lua_pushfstring(L, "%s (null)", box->cls->name.c_str());
    else lua_pushfstring(L, "%s: %p", box->cls->name.c_str(), box->ptr);
    return 1;
}

int IsNull(lua_State* L) {
    const Box* box = ToBox(L, 1);
    lua_pushboolean(L, !box || box->IsNull());
    return 1;
}

// Static side: __index/__newindex of the class table, with the metatable as upvalue 1.
int StaticIndex(lua_State* L) {
    lua_rawgeti(L, lua_upvalueindex(1), kStaticGetters);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, -2) == LUA_TNIL) return 0;
    lua_call(L, 0, 1);
    return 1;
}

int StaticNewIndex(lua_State* L) {
    lua_rawgeti(L, lua_upvalueindex(1), kStaticSetters);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, -2) == LUA_TNIL) {
        lua_pop(L, 2);
        lua_rawset(L, 1);  // scripts may add their own fields to a class table
        return 0;
    }
    lua_pushvalue(L, 3);
    lua_call(L, 1, 0);
    return 0;
}

// __call(classTable, ...): Name.New(...).
int StaticCall(lua_State* L) {
    lua_getfield(L, 1, "New");
    lua_replace(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

}  // namespace

void OpenClass(lua_State* L, ClassInfo* cls) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, cls) == LUA_TTABLE) return;
    lua_pop(L, 1);
    lua_createtable(L, 8, 8);
    const int meta = lua_gettop(L);
    for (int slot = kMethods; slot <= kStaticSetters; ++slot) {
        if (slot == kClassTable) continue;
        lua_newtable(L);
        lua_rawseti(L, meta, slot);
    }
    lua_rawgeti(L, meta, kMethods);
    lua_pushcfunction(L, IsNull);
    lua_setfield(L, -2, "IsNull");
    lua_pop(L, 1);

    lua_pushstring(L, cls->name.c_str());
    lua_setfield(L, meta, "__name");
    // Scripts get the class name instead of the metatable: with the table they could call __gc
    // by hand, or swap __index, on objects C++ relies on.
    lua_pushstring(L, cls->name.c_str());
    lua_setfield(L, meta, "__metatable");
    const luaL_Reg metamethods[] = {{"__index", Index}, {"__newindex", NewIndex}, {"__gc", Gc},
                                    {"__eq", Eq}, {"__tostring", ToString}, {nullptr, nullptr}};
    luaL_setfuncs(L, metamethods, 0);

    // The class table under the global name, reusing a table a script or binding made already.
    if (lua_getglobal(L, cls->name.c_str()) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, cls->name.c_str());
    }
    lua_createtable(L, 0, 3);
    lua_pushvalue(L, meta);
    lua_pushcclosure(L, StaticIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_pushvalue(L, meta);
    lua_pushcclosure(L, StaticNewIndex, 1);
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, StaticCall);
    lua_setfield(L, -2, "__call");
    lua_pushstring(L, cls->name.c_str());
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, -2);
    lua_rawseti(L, meta, kClassTable);

    lua_pushvalue(L, meta);
    lua_rawsetp(L, LUA_REGISTRYINDEX, cls);
}

void SetMember(lua_State* L, int meta, ClassSlot slot, const char* name) {
    lua_rawgeti(L, meta, slot);
    lua_insert(L, -2);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

void SetConstructor(lua_State* L, int meta) {
    lua_rawgeti(L, meta, kClassTable);
    lua_insert(L, -2);
    lua_setfield(L, -2, "New");
    lua_pop(L, 1);
}

}  // namespace zintra::scripting::detail
