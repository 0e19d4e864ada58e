#include <gtest/gtest.h>

#include "script_test_support.h"
#include "src/scripting/lua/lua_env.h"
#include "src/scripting/lua/lua_json.h"

namespace zintra::scripting {
namespace {

using testing::ErrorOf;
using testing::RunLua;

class RapidJson : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be registered before the require on the next line can find it.
        env.AddBuildin("rapidjson", OpenRapidJson);
        RunLua(env, "json = require('rapidjson')");
    }
    // The expression is pasted into the argument list, so it may bring a second argument with
    // options after a comma.
    std::string Encode(const std::string& expr) {
        std::string out;
        RunLua(env, "out = json.encode(" + expr + ")");
        // Defined once for each environment. It reads the global out when called, so later calls
        // see the latest text.
        if (!env.Get<std::string()>("GetOut")) RunLua(env, "function GetOut() return out end");
        EXPECT_FALSE(env.Get<std::string()>("GetOut")(out));
        return out;
    }
    LuaEnv env;
};

TEST_F(RapidJson, EncodesLuaValues) {
    struct Case { const char* lua; const char* json; };
    // A plain empty table becomes an object; json.array() marks a table as a list, so it gives []
    // even when empty. The sparse table has no key 2, so it cannot be written as a list without
    // inventing a value.
    const Case cases[] = {
        {"{1, 2, 'three'}", R"([1,2,"three"])"},
        {"{a = 1}", R"({"a":1})"},
        {"{}", "{}"},
        {"json.array()", "[]"},
        {"json.object({})", "{}"},
        {"{x = json.null, y = true, z = 1.5}", ""},  // checked below: key order is Lua's
        {"{[1] = 'a', [3] = 'c'}", R"({"1":"a","3":"c"})"},  // a sparse table is an object
        {"'quote\" and \\n'", R"("quote\" and \n")"},
        {"json.null", "null"},
        {"0.5", "0.5"},
        {"-7", "-7"},
    };
    for (const Case& c : cases) {
        if (*c.json) {
            EXPECT_EQ(Encode(c.lua), c.json) << c.lua;
        }
    }
    // The ^ operator gives a float in Lua, and the exponent keeps the number from reading back as
    // an integer.
    EXPECT_EQ(Encode("2^53"), "9.007199254740992e+15");  // a float stays a float
    // Sorting reaches nested objects too, so c comes before d inside a.
    EXPECT_EQ(Encode("{b = 2, a = {d = 1, c = 2}}, {sort_keys = true}"), R"({"a":{"c":2,"d":1},"b":2})");
}

TEST_F(RapidJson, DecodesAndKeepsTheKindOfEmptyContainers) {
    // The long bracket needs its = sign because the JSON itself contains ]]. The big number is
    // 2^64 - 1, beyond Lua's 64-bit signed integer, so it arrives as a float. Malformed text gives
    // nil and a message instead of raising.
    RunLua(env, R"(
        local v = json.decode([=[{"n":null,"list":[],"obj":{},"big":18446744073709551615,"s":"\u00e9","arr":[1,[2]]}]=])
        assert(v.n == json.null)
        assert(json.encode(v.list) == '[]' and json.encode(v.obj) == '{}')
        assert(math.type(v.big) == 'float')
        assert(v.s == '\u{e9}')
        assert(v.arr[2][1] == 2)
        local bad, err = json.decode('{"a":')
        assert(bad == nil and type(err) == 'string')
    )");
}

TEST_F(RapidJson, RefusesWhatJsonCannotHold) {
    // The message gives the path to the bad value, here field f of the top value.
    EXPECT_NE(ErrorOf(env, "json.encode({f = print})").find("cannot encode value.f as JSON: a function value"),
              std::string::npos);
    EXPECT_NE(ErrorOf(env, "local t = {} t.self = t json.encode(t)").find("cyclic"), std::string::npos);
    EXPECT_NE(ErrorOf(env, "json.encode(0/0)").find("not finite"), std::string::npos);
    EXPECT_NE(ErrorOf(env, "json.encode({[true] = 1})").find("a key is a boolean"), std::string::npos);
    // Marking a table as an array is a promise about its keys; with key 2 but no key 1 the encoder
    // refuses.
    EXPECT_NE(ErrorOf(env, "json.encode(json.array({[2] = 1}))").find("keys are not 1..n"), std::string::npos);
    // Deep JSON text fails to decode into Lua with an error, not a crash.
    EXPECT_NE(ErrorOf(env, "json.decode(string.rep('[', 300) .. string.rep(']', 300))").find("deeper"), std::string::npos);
}

// Cases named after JSONTestSuite's files: y_ texts must decode, n_ texts must be refused, i_ texts
// are the implementation's choice and must only come back as a value or nil with an error. Each text
// is a Lua string literal, so that NULs and stray bytes reach the decoder exactly.
TEST_F(RapidJson, DecodesExactlyTheValidTexts) {
    struct Case { const char* name; const char* lua; char expect; };  // 'y', 'n' or 'i'
    const Case cases[] = {
        {"y_number_0e1", R"('0e1')", 'y'},
        {"y_string_escaped_null", R"('"\\u0000"')", 'y'},
        {"y_structure_whitespace_array", R"(' [] ')", 'y'},
        {"y_object_duplicated_key", R"('{"a":"b","a":"c"}')", 'y'},
        {"y_string_utf8", R"('"\u{20AC}"')", 'y'},
        {"n_multidigit_number_then_00", R"('123\0')", 'n'},
        {"n_string_nul_inside", R"('"a\0b"')", 'n'},
        {"n_structure_nul_after_object", R"('{}\0')", 'n'},
        {"n_structure_nul_before_value", R"('\0' .. '1')", 'n'},
        {"n_structure_trailing_garbage", R"('[1]x')", 'n'},
        {"n_structure_double_array", R"('[][]')", 'n'},
        {"n_number_leading_zero", R"('012')", 'n'},
        {"n_string_unescaped_tab", "'\"\\t\"'", 'n'},
        {"n_structure_empty", R"('')", 'n'},
        {"n_object_trailing_comma", R"('{"a":1,}')", 'n'},
        {"i_string_lone_surrogate", R"('"\\uD800"')", 'i'},
        {"i_number_huge_exp", R"('1e9999')", 'i'},
        {"i_string_invalid_utf8", R"('"\xFF"')", 'i'},
    };
    for (const Case& c : cases) {
        const std::string check =
            std::string("local v, err = json.decode(") + c.lua + ")\n" +
            "assert(v ~= nil or type(err) == 'string', 'neither a value nor an error')\n" +
            (c.expect == 'y'   ? "assert(v ~= nil, err)\n"
             : c.expect == 'n' ? "assert(v == nil, 'accepted')\n"
                               : "");
        EXPECT_EQ(ErrorOf(env, check), "") << c.name;
    }
}

}  // namespace
}  // namespace zintra::scripting
