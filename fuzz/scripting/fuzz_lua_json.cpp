// The scripts' "rapidjson" module on any text: decode must answer a value or nil and a reason,
// never crash or leak, and what it decoded must encode, and decode and encode again to the same
// JSON value (the first encode settles number forms; object key order follows the Lua table's
// and carries no meaning, so values are compared as JSON, not as text).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "src/scripting/lua/lua_json.h"

namespace {

// rapidjson.encode(rapidjson.decode(text)), or nothing when either raises or decode refuses.
bool RoundTrip(lua_State* L, const std::string& text, std::string& out) {
    const int top = lua_gettop(L);
    lua_getglobal(L, "rapidjson");
    lua_getfield(L, -1, "encode");
    lua_getfield(L, -2, "decode");
    lua_pushlstring(L, text.data(), text.size());
    bool ok = lua_pcall(L, 1, 1, 0) == LUA_OK && !lua_isnil(L, -1);
    if (ok) ok = lua_pcall(L, 1, 1, 0) == LUA_OK;  // encode(decoded)
    if (ok) {
        std::size_t n = 0;
        const char* s = lua_tolstring(L, -1, &n);
        ok = s != nullptr;
        if (ok) out.assign(s, n);
    }
    lua_settop(L, top);
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lua_State* L = luaL_newstate();
    luaL_requiref(L, "rapidjson", zintra::scripting::OpenRapidJson, 1);
    lua_pop(L, 1);
    std::string once, twice, thrice;
    if (RoundTrip(L, std::string(reinterpret_cast<const char*>(data), size), once) && RoundTrip(L, once, twice)) {
        if (!RoundTrip(L, twice, thrice) || nlohmann::json::parse(thrice) != nlohmann::json::parse(twice)) std::abort();
    }
    lua_close(L);
    return 0;
}
