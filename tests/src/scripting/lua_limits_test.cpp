// The environment's limits with budgets small enough for a quick test: a call that runs too long
// and an environment that asks for too much memory both end in a Lua error, and the environment
// stays usable afterwards.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "script_test_support.h"
#include "src/scripting/lua/lua_env.h"

namespace zintra::scripting {
namespace {

using namespace std::chrono_literals;
using testing::ErrorLog;
using testing::ErrorOf;
using testing::RunLua;

constexpr ScriptLimits kSmall{.memoryBytes = std::size_t{8} << 20, .callTime = 150ms};
// The memory tests take no chance on the time limit, however slow the machine.
constexpr ScriptLimits kSmallMemory{.memoryBytes = std::size_t{8} << 20, .callTime = 600s};

TEST(ScriptLimits, ACallThatRunsTooLongStopsAtItsScriptAndLine) {
    LuaEnv env(kSmall);
    struct Case {
        const char* what;
        const char* code;
    };
    // Each one loops for ever in its own way; the error names where it was when time ran out.
    const Case cases[] = {
        {"a plain loop", "local n = 0\nwhile true do n = n + 1 end"},
        {"a loop that catches its errors", "while true do\npcall(function() while true do end end)\nend"},
        {"a loop inside a coroutine", "local co = coroutine.wrap(function()\nwhile true do end\nend)\nco()"},
        {"a loop that keeps starting coroutines",
         "while true do\ncoroutine.resume(coroutine.create(function() while true do end end))\nend"},
        {"a loop in a message handler", "xpcall(error, function()\nwhile true do end\nend)\nwhile true do end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto err = env.DoString(c.code, "@loop.lua");
        ASSERT_TRUE(err);
        EXPECT_NE(err->message.find("loop.lua:"), std::string::npos) << err->message;
        EXPECT_NE(err->message.find("the script ran longer than 150 ms and was stopped"), std::string::npos)
            << err->message;
        // The next call has a budget of its own.
        EXPECT_EQ(ErrorOf(env, "local s = 0 for i = 1, 1000 do s = s + i end assert(s == 500500)"), "");
    }
    auto err = env.DoString("local x = 1\n\nwhile true do x = x + 1 end", "@hotfix/Main.lua");
    ASSERT_TRUE(err);
    EXPECT_EQ(err->message.rfind("hotfix/Main.lua:3: ", 0), 0u) << err->message;
}

TEST(ScriptLimits, ACallbackAndACoroutineResumedByTheHostHaveTheirBudget) {
    LuaEnv env(kSmall);
    RunLua(env, "function Spin() while true do end end\n"
                "function Quick(n) return n + 1 end\n"
                "co = coroutine.create(function() coroutine.yield() while true do end end)");
    auto spin = env.Get<void()>("Spin");
    auto err = spin();
    ASSERT_TRUE(err);
    EXPECT_NE(err->message.find("ran longer than"), std::string::npos);
    int out = 0;
    EXPECT_FALSE(env.Get<int(int)>("Quick")(out, 1));
    EXPECT_EQ(out, 2);

    lua_State* L = env.L();
    lua_getglobal(L, "co");
    lua_State* co = lua_tothread(L, -1);
    lua_pop(L, 1);
    int nres = 0;
    for (int status : {LUA_YIELD, LUA_ERRRUN}) {
        const HostCallScope call(co);
        EXPECT_EQ(lua_resume(co, L, 0, &nres), status);
    }
    EXPECT_NE(std::string(lua_tostring(co, -1)).find("ran longer than"), std::string::npos);
}

TEST(ScriptLimits, ScriptsGetNoFinaliserTheLimitCouldNotStop) {
    LuaEnv env(kSmall);
    EXPECT_NE(ErrorOf(env, "setmetatable({}, {__gc = function() while true do end end})")
                  .find("finalisers (__gc) are not available to scripts"),
              std::string::npos);
    // Metatables without one work as before, and a finaliser added later is never run by Lua.
    RunLua(env, "local mt = {__index = {answer = 42}}\n"
                "local t = setmetatable({}, mt)\n"
                "assert(t.answer == 42 and getmetatable(t) == mt)\n"
                "mt.__gc = function() while true do end end\n"
                "t = nil");
    env.FullGc();
    env.Dispose();
}

TEST(ScriptLimits, MemoryPastTheBudgetFailsAsNotEnoughMemory) {
    LuaEnv env(kSmallMemory);
    const std::size_t before = env.MemoryBytes();
    const char* bombs[] = {
        "local t = {} while true do t[#t + 1] = string.rep('x', 1000) .. #t end",
        "local s = 'x' while true do s = s .. s end",
        "local t = {} for i = 1, 1e9 do t[i] = i end",
        "bigTable = {} for i = 1, 1e9 do bigTable[i] = {i} end",
    };
    for (const char* code : bombs) {
        SCOPED_TRACE(code);
        EXPECT_EQ(ErrorOf(env, code), "not enough memory");
        EXPECT_LE(env.MemoryBytes(), kSmall.memoryBytes);
        RunLua(env, "bigTable = nil collectgarbage()");
        // The environment works again once the garbage is gone.
        EXPECT_EQ(ErrorOf(env, "local t = {} for i = 1, 1000 do t[i] = tostring(i) end assert(#t == 1000)"), "");
    }
    EXPECT_LT(env.MemoryBytes(), before + (std::size_t{1} << 20));
}

}  // namespace
}  // namespace zintra::scripting
