#pragma once
// JSON values <-> Lua values, shared by the "rapidjson" module and by bound calls that take or
// return JSON (request handlers hand the server's "data" to scripts this way).
//
// JSON null is the sentinel rapidjson.null (a light userdata). Arrays become sequences and
// objects tables; each decoded table remembers its kind in its metatable, so an empty array
// encodes back as "[]". When encoding, a table marked by rapidjson.array()/object() keeps that
// kind; an unmarked table is an array when its keys are exactly 1..n (n > 0), else an object,
// whose keys must be strings or numbers. Cycles and nesting deeper than kMaxJsonDepth fail.
#include <nlohmann/json.hpp>

struct lua_State;

namespace zintra::scripting {

inline constexpr int kMaxJsonDepth = 200;

void PushJson(lua_State* L, const nlohmann::ordered_json& value);
// Raises a Lua error (naming the offending key path) when the value cannot be written as JSON.
nlohmann::ordered_json CheckJson(lua_State* L, int idx);

// The opener of the built-in module "rapidjson": encode(value [, {pretty=, sort_keys=}]) -> text,
// decode(text) -> value, or nil and the parse error; null; array([t]); object([t]).
int OpenRapidJson(lua_State* L);

}  // namespace zintra::scripting
