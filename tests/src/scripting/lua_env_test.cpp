/*
 * Runs small Lua scripts in a real LuaEnv and checks what reaches C++: errors, typed callables,
 * references, modules, the sandbox and the log. Each test has an environment of its own, so no
 * globals carry over. RunLua prepares script state; ErrorOf gives a chunk's error message, or an
 * empty string when it ran through, so many checks are Lua asserts expected to yield an empty
 * string. Calls from C++ return an optional error, and an empty one means success.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include "script_test_support.h"
#include "src/scripting/lua/lua_stack.h"
#include "src/scripting/lua/lua_env.h"

namespace zintra::scripting {
namespace {

using testing::ErrorLog;
using testing::ErrorOf;
using testing::RunLua;

TEST(LuaEnv, ChunkErrorsCarryTheChunkNameMessageAndTraceback) {
    LuaEnv env;
    auto err = env.DoString("local function inner() error('boom') end\ninner()", "chunk");
    ASSERT_TRUE(err);
    EXPECT_EQ(err->message, "[string \"chunk\"]:1: boom");
    EXPECT_NE(err->traceback.find("stack traceback:"), std::string::npos);
    EXPECT_NE(err->traceback.find("inner"), std::string::npos);

    // Text that does not compile comes back through the same optional as a runtime error.
    err = env.DoString("this is not lua");
    ASSERT_TRUE(err);
    EXPECT_NE(err->message.find("syntax error"), std::string::npos);
    // A non-string error object still gives a message.
    EXPECT_EQ(ErrorOf(env, "error({})"), "(error object is a table value)");
    EXPECT_EQ(ErrorOf(env, "x = 1"), "");
}

TEST(LuaEnv, GlobalsReadAsTypedCallables) {
    LuaEnv env;
    // Update stores its sum in calls, so the last check can see from Lua what C++ passed: 0.25 +
    // 0.5 is exactly 0.75 in binary, which makes == sound.
    RunLua(env, "calls = {} function Update(a, b) calls[#calls + 1] = a + b end\n"
             "Game = { Twice = function(x) return x * 2 end }\n"
             "function Fails() error('bad') end  NotAFunction = 3");
    auto update = env.Get<void(float, float)>("Update");
    ASSERT_TRUE(update);
    EXPECT_FALSE(update(0.25f, 0.5f));
    int doubled = 0;
    // The dotted name is followed through the Game table. The result goes into the first argument
    // and the Lua arguments come after it.
    EXPECT_FALSE(env.Get<int(int)>("Game.Twice")(doubled, 21));
    EXPECT_EQ(doubled, 42);

    EXPECT_FALSE(env.Get<void()>("Missing"));
    EXPECT_FALSE(env.Get<void()>("NotAFunction"));
    // Game.Missing is nil, so the path breaks off halfway; that must give an empty callable, not
    // an error.
    EXPECT_FALSE(env.Get<void()>("Game.Missing.Deeper"));
    auto fails = env.Get<void()>("Fails");
    auto err = fails();
    ASSERT_TRUE(err);
    EXPECT_NE(err->message.find("bad"), std::string::npos);
    EXPECT_NE(err->traceback.find("Fails"), std::string::npos);
    EXPECT_EQ(ErrorOf(env, "assert(calls[1] == 0.75)"), "");
}

TEST(LuaEnv, CallablesGoInertWhenTheEnvironmentIsDisposed) {
    // Held by pointer so that hit can outlive it: the callable is tried while the environment
    // lives, after Dispose and after destruction, and is then reset with no environment left.
    auto env = std::make_unique<LuaEnv>();
    RunLua(*env, "hits = 0 function Hit() hits = hits + 1 end");
    auto hit = env->Get<void()>("Hit");
    EXPECT_FALSE(hit());
    env->Dispose();
    EXPECT_FALSE(env->valid());
    EXPECT_FALSE(hit());  // does nothing, no crash
    env.reset();
    EXPECT_FALSE(hit());
    hit.Reset();
}

TEST(LuaEnv, DroppedReferencesAreReleasedOnTheTick) {
    LuaEnv env;
    // The returned function keeps big, 1024 KB, alive as an upvalue, so held alone decides whether
    // that memory can be freed.
    RunLua(env, "function Make() local big = string.rep('x', 1 << 20) return function() return #big end end");
    LuaFunction held;
    ASSERT_FALSE(env.Get<LuaFunction()>("Make")(held));
    ASSERT_TRUE(held);
    env.FullGc();
    const double withHeld = env.MemoryKb();
    held.Reset();
    env.FullGc();
    EXPECT_GT(env.MemoryKb(), withHeld - 100);  // still pinned until the tick
    // The tick has to come before the collection, which cannot free what is still referenced. A
    // drop of 900 KB leaves slack below the string's 1024.
    env.Tick();
    env.FullGc();
    EXPECT_LT(env.MemoryKb(), withHeld - 900);
}

TEST(LuaEnv, LoadersRewriteTheModuleNameAndAnEmptyAnswerFallsThrough) {
    LuaEnv env;
    std::vector<std::string> asked;
    env.AddLoader([&](std::string& name) -> std::optional<std::string> {
        // Recorded before the name is rewritten, so asked holds what the script wrote, while
        // errors show A/B.lua.
        asked.push_back(name);
        if (name == "A.B") {
            name = "A/B.lua";
            return std::string("local M = {} function M.Fail() error('in module') end return M");
        }
        return std::nullopt;
    });
    RunLua(env, "M = require('A.B') assert(require('A.B') == M)");
    EXPECT_EQ(asked, std::vector<std::string>{"A.B"});  // required once, then cached
    EXPECT_EQ(ErrorOf(env, "M.Fail()"), "A/B.lua:1: in module");
    const std::string missing = ErrorOf(env, "require('Nope')");
    EXPECT_NE(missing.find("module 'Nope' not found"), std::string::npos) << missing;
    EXPECT_NE(missing.find("no asset for module 'Nope'"), std::string::npos) << missing;
}

TEST(LuaEnv, BuiltinModulesComeFromPreload) {
    LuaEnv env;
    env.AddBuildin("answer", [](lua_State* L) {
        lua_pushinteger(L, 42);
        return 1;
    });
    RunLua(env, "assert(require('answer') == 42)");
}

TEST(LuaEnv, SandboxRefusesNativeCodeFilesAndCommands) {
    LuaEnv env;
    // This loader finds nothing, so require('io') has nowhere to get the module from.
    env.AddLoader([](std::string&) { return std::nullopt; });
    struct Case { const char* code; };
    const Case refused[] = {
        {"assert(io == nil)"},
        {"assert(os.execute == nil and os.exit == nil and os.getenv == nil and os.remove == nil)"},
        {"assert(os.rename == nil and os.tmpname == nil)"},
        {"assert(dofile == nil and loadfile == nil)"},
        {"assert(package.loadlib == nil and package.cpath == nil and package.searchpath == nil)"},
        {"assert(#package.searchers == 2)"},  // preload and the added loader only
        {"assert(debug.getregistry == nil and debug.sethook == nil and debug.getupvalue == nil)"},
        {"assert(package.loaded.debug == debug)"},
        {"assert(load(string.dump(function() end)) == nil)"},  // no binary chunks
        {"assert(load('return 1', 'x', 'b')() == 1)"},          // asking for binary mode gets text
        {"assert(select('#', pcall(require, 'io')) == 2 and not pcall(require, 'io'))"},
        {"assert(os.time() > 0 and type(os.clock()) == 'number' and debug.traceback)"},
    };
    for (const Case& c : refused) EXPECT_EQ(ErrorOf(env, c.code), "") << c.code;
}

TEST(LuaEnv, PrintGoesToTheGameLog) {
    // Declared before the environment, so it is destroyed after it.
    ErrorLog log;
    LuaEnv env;
    RunLua(env, "print('a', 1, nil, true)");
    ASSERT_EQ(log.infos.size(), 1u);
    EXPECT_EQ(log.infos[0], "a\t1\tnil\ttrue");
}

}  // namespace
}  // namespace zintra::scripting
