/*
 * Wraps C++ objects in Lua userdata boxes and turns them back into pointers of the class a caller
 * wants. NewBox ties a box to a metatable kept in the registry under the ClassInfo's address, and
 * CheckObject reads such boxes through ToBox. The type map and bound list are shared by the whole
 * process, while the metatables belong to each environment.
 */
#include "src/scripting/lua/lua_object.h"

#include <lua.hpp>

#include <new>
#include <unordered_map>

#include "src/scripting/lua/lua_stack.h"

namespace zintra::scripting {
namespace {

std::unordered_map<std::type_index, const ClassInfo*>& TypeMap() {
    // Constructed on the first call, so a registration made during static initialisation still
    // finds the map ready.
    static std::unordered_map<std::type_index, const ClassInfo*> map;
    return map;
}

const char* ClassName(const ClassInfo* cls) { return cls->name.empty() ? "object" : cls->name.c_str(); }

}  // namespace

const ClassInfo* FindClassByType(std::type_index type) {
    auto it = TypeMap().find(type);
    return it == TypeMap().end() ? nullptr : it->second;
}

void RegisterClassType(std::type_index type, const ClassInfo* info) { TypeMap()[type] = info; }

namespace {
std::vector<const ClassInfo*>& BoundList() {
    static std::vector<const ClassInfo*> list;
    return list;
}
}  // namespace

const std::vector<const ClassInfo*>& BoundClasses() { return BoundList(); }
void RegisterBoundClass(const ClassInfo* info) { BoundList().push_back(info); }

Box* NewBox(lua_State* L, const ClassInfo* cls, void* ptr, std::size_t valueSize) {
    void* mem = lua_newuserdatauv(L, sizeof(Box) + valueSize, 0);
    Box* box = new (mem) Box;
    box->cls = cls;
    box->ptr = ptr;
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, cls) != LUA_TTABLE) {
        lua_pop(L, 2);
        luaL_error(L, "class %s is not bound in this environment", ClassName(cls));
    }
    lua_setmetatable(L, -2);
    return box;
}

Box* ToBox(lua_State* L, int idx) {
    // The length test comes before the magic is read, so a smaller foreign userdata is not read
    // past its end.
    if (lua_type(L, idx) != LUA_TUSERDATA || lua_rawlen(L, idx) < sizeof(Box)) return nullptr;
    auto* box = static_cast<Box*>(lua_touserdata(L, idx));
    return box->magic == Box::kMagic ? box : nullptr;
}

bool IsObject(lua_State* L, int idx, const ClassInfo* want) {
    if (lua_isnoneornil(L, idx)) return true;
    const Box* box = ToBox(L, idx);
    // IsNull is not consulted: a destroyed object still matches its overload, and CheckObject then
    // raises the clearer error.
    return box && box->cls->DerivesFrom(want);
}

void* CheckObject(lua_State* L, int idx, const ClassInfo* want, bool allowNil) {
    if (allowNil && lua_isnoneornil(L, idx)) return nullptr;
    const Box* box = ToBox(L, idx);
    if (!box) {
        luaL_typeerror(L, idx, ClassName(want));
        return nullptr;
    }
    if (box->IsNull()) {
        luaL_error(L, "attempt to use a destroyed %s (argument #%d)", ClassName(box->cls), idx);
        return nullptr;
    }
    void* p = box->ptr;
    // At each step p points to class c, so it must be converted together with c. For C deriving
    // from B deriving from A, wanting A applies C's toBase, then B's. A null toBase keeps the
    // address.
    for (const ClassInfo* c = box->cls; c; c = c->base) {
        if (c == want) return p;
        p = c->toBase ? c->toBase(p) : p;
    }
    luaL_typeerror(L, idx, ClassName(want));
    return nullptr;
}

namespace detail {
void RaiseUnbound(lua_State* L, const char* cppName) {
    luaL_error(L, "C++ type %s has no script binding", cppName);
    std::abort();  // luaL_error does not return
}
}  // namespace detail

}  // namespace zintra::scripting
