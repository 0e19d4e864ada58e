/*
 * Converts between Lua values and ordered JSON values, both for scripts, through a module with
 * encode and decode, and for C++ callers. One recursive walk builds Lua values from JSON and
 * another reads them back, and both raise a Lua error past kMaxJsonDepth. Lua has neither a
 * storable null nor separate arrays and objects, so a sentinel address stands for null and a
 * metatable marks the kind of table. Decoding sets these marks and encoding reads them, so an
 * empty array or a null member survives a round trip.
 */
#include "src/scripting/lua/lua_json.h"

#include <cstring>

#include <lua.hpp>

#include <cmath>
#include <string>

namespace zintra::scripting {
namespace {

// Registry keys (addresses) of the null sentinel and the two kind metatables.
char kNullKey;
char kArrayMetaKey;
char kObjectMetaKey;

// Compared by address. A nil could not stand here, because assigning nil to a table field removes
// the field.
void PushNull(lua_State* L) { lua_pushlightuserdata(L, &kNullKey); }

// Leaves the kind's metatable on the stack. It is built on first use and kept in the registry, so
// all tables of one kind in a Lua state share it.
void PushKindMeta(lua_State* L, const char* key) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, key) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_createtable(L, 0, 1);
        lua_pushstring(L, key == &kArrayMetaKey ? "array" : "object");
        lua_setfield(L, -2, "__jsontype");
        lua_pushvalue(L, -1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, key);
    }
}

void Push(lua_State* L, const nlohmann::ordered_json& v, int depth) {
    if (depth > kMaxJsonDepth) luaL_error(L, "JSON nesting deeper than %d", kMaxJsonDepth);
    // Each level reserves its own slots for the table, a pending key and the metatable work, as
    // recursion would otherwise outgrow the stack C functions are given.
    luaL_checkstack(L, 4, "JSON nesting");
    switch (v.type()) {
    case nlohmann::ordered_json::value_t::null: PushNull(L); break;
    case nlohmann::ordered_json::value_t::boolean: lua_pushboolean(L, v.get<bool>()); break;
    case nlohmann::ordered_json::value_t::number_integer: lua_pushinteger(L, v.get<std::int64_t>()); break;
    case nlohmann::ordered_json::value_t::number_unsigned: {
        const auto u = v.get<std::uint64_t>();
        // Lua integers are signed 64-bit. 9223372036854775807 still fits, while
        // 9223372036854775808 becomes a float instead of wrapping to a negative number.
        if (u <= static_cast<std::uint64_t>(LUA_MAXINTEGER)) lua_pushinteger(L, static_cast<lua_Integer>(u));
        else lua_pushnumber(L, static_cast<lua_Number>(u));
        break;
    }
    case nlohmann::ordered_json::value_t::number_float: lua_pushnumber(L, v.get<double>()); break;
    case nlohmann::ordered_json::value_t::string: {
        const auto& s = v.get_ref<const std::string&>();
        lua_pushlstring(L, s.data(), s.size());
        break;
    }
    case nlohmann::ordered_json::value_t::array: {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        lua_Integer k = 1;
        // Nulls are stored as the sentinel, so they leave no holes: [null, 5] fills t[1] and t[2],
        // and the length stays 2.
        for (const auto& e : v) {
            Push(L, e, depth + 1);
            lua_rawseti(L, -2, k++);
        }
        PushKindMeta(L, &kArrayMetaKey);
        lua_setmetatable(L, -2);
        break;
    }
    case nlohmann::ordered_json::value_t::object: {
        lua_createtable(L, 0, static_cast<int>(v.size()));
        for (const auto& [key, e] : v.items()) {
            lua_pushlstring(L, key.data(), key.size());
            Push(L, e, depth + 1);
            lua_rawset(L, -3);
        }
        PushKindMeta(L, &kObjectMetaKey);
        lua_setmetatable(L, -2);
        break;
    }
    default: PushNull(L); break;  // binary values do not come from text
    }
}

// "array", "object" or null from the table's metatable.
const char* MarkedKind(lua_State* L, int idx) {
    if (!lua_getmetatable(L, idx)) return nullptr;
    const char* kind = nullptr;
    if (lua_getfield(L, -1, "__jsontype") == LUA_TSTRING) {
        const std::string_view k = lua_tostring(L, -1);
        // Returns literals rather than the Lua string, which may be collected once it is popped.
        kind = k == "array" ? "array" : k == "object" ? "object" : nullptr;
    }
    lua_pop(L, 2);
    return kind;
}

// The sequence length when the keys are exactly 1..n, else -1.
lua_Integer SequenceLength(lua_State* L, int idx) {
    // Keys are distinct, so when all are integers of at least 1, count equals max only for exactly
    // 1..n. Keys 1, 2, 4 give count 3 and max 4, hence -1. An empty table gives 0.
    lua_Integer count = 0, max = 0;
    lua_pushnil(L);
    while (lua_next(L, idx)) {
        lua_pop(L, 1);
        if (!lua_isinteger(L, -1) || lua_tointeger(L, -1) < 1) {
            // Leaving the traversal early means dropping the key that lua_next would have
            // consumed.
            lua_pop(L, 1);
            return -1;
        }
        ++count;
        if (lua_tointeger(L, -1) > max) max = lua_tointeger(L, -1);
    }
    return count == max ? count : -1;
}

// Turns the value at idx into JSON and leaves the stack as it was. path grows before each child
// and is cut back after it, so an error can name the spot, such as value.items[2].
nlohmann::ordered_json Check(lua_State* L, int idx, int depth, std::string& path) {
    // The pushes below would shift a relative index such as -1.
    idx = lua_absindex(L, idx);
    switch (lua_type(L, idx)) {
    case LUA_TNIL: return nullptr;
    case LUA_TBOOLEAN: return lua_toboolean(L, idx) != 0;
    case LUA_TNUMBER: {
        // Keeps Lua's number subtypes apart: 3 is written as 3, and 3.0 as 3.0.
        if (lua_isinteger(L, idx)) return static_cast<std::int64_t>(lua_tointeger(L, idx));
        const double d = lua_tonumber(L, idx);
        if (!std::isfinite(d)) luaL_error(L, "cannot encode %s as JSON: number is not finite", path.c_str());
        return d;
    }
    case LUA_TSTRING: {
        std::size_t n = 0;
        const char* s = lua_tolstring(L, idx, &n);
        return std::string(s, n);
    }
    case LUA_TLIGHTUSERDATA:
        if (lua_touserdata(L, idx) == &kNullKey) return nullptr;
        break;
    case LUA_TTABLE: {
        // This limit is also what ends the walk of a table that contains itself.
        if (depth >= kMaxJsonDepth)
            luaL_error(L, "cannot encode %s as JSON: nested deeper than %d (or cyclic)", path.c_str(), kMaxJsonDepth);
        luaL_checkstack(L, 4, "JSON nesting");
        const char* kind = MarkedKind(L, idx);
        const lua_Integer n = SequenceLength(L, idx);
        // A mark decides first. Without one, {10, 20} has n = 2 and becomes an array, while an
        // empty table has n = 0 and becomes an object.
        const bool asArray = kind ? kind[0] == 'a' : n > 0;
        const std::size_t pathLen = path.size();
        if (asArray) {
            if (n < 0) luaL_error(L, "cannot encode %s as JSON array: keys are not 1..n", path.c_str());
            auto out = nlohmann::ordered_json::array();
            for (lua_Integer k = 1; k <= n; ++k) {
                lua_rawgeti(L, idx, k);
                path += "[" + std::to_string(k) + "]";
                out.push_back(Check(L, -1, depth + 1, path));
                path.resize(pathLen);
                lua_pop(L, 1);
            }
            return out;
        }
        auto out = nlohmann::ordered_json::object();
        lua_pushnil(L);
        while (lua_next(L, idx)) {
            std::string key;
            if (lua_type(L, -2) == LUA_TSTRING) {
                std::size_t kn = 0;
                const char* ks = lua_tolstring(L, -2, &kn);
                key.assign(ks, kn);
            } else if (lua_type(L, -2) == LUA_TNUMBER) {
                lua_pushvalue(L, -2);  // tostring on a copy: lua_next needs the key untouched
                key = lua_tostring(L, -1);
                lua_pop(L, 1);
            } else {
                luaL_error(L, "cannot encode %s as JSON: a key is a %s", path.c_str(), luaL_typename(L, -2));
            }
            path += "." + key;
            // The number key 1 and the string key "1" both become "1", and the one visited later
            // overwrites the other. Members follow lua_next's order, which Lua leaves unspecified;
            // sort_keys gives a stable one.
            out[key] = Check(L, -1, depth + 1, path);
            path.resize(pathLen);
            lua_pop(L, 1);
        }
        return out;
    }
    default: break;
    }
    // Reached by functions, threads, full userdata and any light userdata other than the null
    // sentinel. luaL_error does not return, so the return below only satisfies the compiler.
    luaL_error(L, "cannot encode %s as JSON: a %s value", path.c_str(), luaL_typename(L, idx));
    return nullptr;
}

// Sorted copy of every object, recursively, for encode's sort_keys.
nlohmann::ordered_json Sorted(const nlohmann::ordered_json& v) {
    if (v.is_object()) {
        nlohmann::json sorted = v;  // std::map keeps keys sorted
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        for (auto& [k, e] : sorted.items()) out[k] = Sorted(nlohmann::ordered_json(e));
        return out;
    }
    if (v.is_array()) {
        auto out = nlohmann::ordered_json::array();
        // Elements keep their positions; only objects inside them are reordered.
        for (const auto& e : v) out.push_back(Sorted(e));
        return out;
    }
    return v;
}

int Encode(lua_State* L) {
    // Refuses a call without arguments but accepts an explicit nil, which encodes as null.
    luaL_checkany(L, 1);
    bool pretty = false, sortKeys = false;
    if (lua_istable(L, 2)) {
        lua_getfield(L, 2, "pretty");
        pretty = lua_toboolean(L, -1);
        lua_getfield(L, 2, "sort_keys");
        sortKeys = lua_toboolean(L, -1);
        lua_pop(L, 2);
    }
    std::string text;
    {
        std::string path = "value";
        nlohmann::ordered_json v = Check(L, 1, 0, path);
        if (sortKeys) v = Sorted(v);
        // Invalid UTF-8 in a Lua string is replaced rather than failing the whole encode.
        text = v.dump(pretty ? 4 : -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int Decode(lua_State* L) {
    std::size_t n = 0;
    const char* s = luaL_checklstring(L, 1, &n);
    // The parser takes a NUL byte for the end of its input, so "123\0garbage" would read as 123.
    // Valid JSON text never holds a raw NUL (inside a string it must be escaped as \u0000), so any
    // NUL anywhere makes the whole text invalid, as other trailing garbage does.
    const bool hasNul = std::memchr(s, '\0', n) != nullptr;
    // With exceptions turned off, a syntax error yields a discarded value, the same state the NUL
    // case builds by hand.
    nlohmann::ordered_json v =
        hasNul ? nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded)
               : nlohmann::ordered_json::parse(s, s + n, nullptr, false);
    if (v.is_discarded()) {
        // A plain nil result means failure only, since the text "null" decodes to the sentinel.
        lua_pushnil(L);
        lua_pushstring(L, "invalid JSON text");
        return 2;
    }
    Push(L, v, 0);
    return 1;
}

// array([t]) / object([t]): marks (or makes) a table of that kind and returns it.
template <char* Key> int Mark(lua_State* L) {
    // A given table is marked in place, not copied, and loses any metatable it had.
    if (lua_isnoneornil(L, 1)) lua_newtable(L);
    else luaL_checktype(L, 1, LUA_TTABLE), lua_pushvalue(L, 1);
    PushKindMeta(L, Key);
    lua_setmetatable(L, -2);
    return 1;
}

}  // namespace

void PushJson(lua_State* L, const nlohmann::ordered_json& value) { Push(L, value, 0); }

// Values that cannot be encoded raise a Lua error, so call this where Lua can catch one.
nlohmann::ordered_json CheckJson(lua_State* L, int idx) {
    std::string path = "value";
    return Check(L, idx, 0, path);
}

int OpenRapidJson(lua_State* L) {
    const luaL_Reg fns[] = {{"encode", Encode}, {"decode", Decode}, {"array", Mark<&kArrayMetaKey>},
                            {"object", Mark<&kObjectMetaKey>}, {nullptr, nullptr}};
    luaL_newlib(L, fns);
    PushNull(L);
    lua_setfield(L, -2, "null");
    return 1;
}

}  // namespace zintra::scripting
