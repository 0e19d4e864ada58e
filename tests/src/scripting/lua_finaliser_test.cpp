// Every class the bindings declare, found through the registry of bound classes rather than
// listed: scripts see a stand-in for its metatable, and its finaliser, run by hand again and
// again, releases the object exactly once. Meant for the sanitizer build, where a second release
// is a reported fault rather than a crash some of the time.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "script_test_support.h"
#include "src/scripting/lua/lua_env.h"
#include "src/scripting/lua/lua_object.h"

namespace zintra::scripting {
namespace {

using testing::ErrorOf;
using testing::RunLua;

struct Counted {
    int* destroyed;
    ~Counted() { ++*destroyed; }
};

// Calls the class's own __gc, read past the protection as only C++ can, `times` times on the
// value on top of the stack.
void RunFinaliser(lua_State* L, const ClassInfo* cls, int times) {
    const int obj = lua_gettop(L);
    ASSERT_EQ(lua_rawgetp(L, LUA_REGISTRYINDEX, cls), LUA_TTABLE);
    ASSERT_EQ(lua_getfield(L, -1, "__gc"), LUA_TFUNCTION);
    for (int i = 0; i < times; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, obj);
        ASSERT_EQ(lua_pcall(L, 1, 0, 0), LUA_OK) << lua_tostring(L, -1);
    }
    lua_pop(L, 2);
}

TEST(BoundClasses, FinalisersReleaseOnceHoweverOftenTheyRun) {
    engine::World world;
    LuaEnv env;
    lua_State* L = env.L();
    ASSERT_GT(BoundClasses().size(), 20u);
    for (const ClassInfo* cls : BoundClasses()) {
        SCOPED_TRACE(cls->name);
        int destroyed = 0;
        // The three ways a box holds its object: a shared pointer (requests, tweens), a value
        // stored in the box (vectors, colours) and a life token (engine objects).
        auto shared = std::make_shared<Counted>(&destroyed);
        NewBox(L, cls, shared.get())->keep = std::move(shared);
        RunFinaliser(L, cls, 3);
        lua_pop(L, 1);

        Box* owned = NewBox(L, cls, nullptr, sizeof(Counted));
        owned->ptr = new (reinterpret_cast<unsigned char*>(owned) + sizeof(Box)) Counted{&destroyed};
        owned->destroyValue = [](void* v) { static_cast<Counted*>(v)->~Counted(); };
        RunFinaliser(L, cls, 3);
        // A finalised object reads as null, and the collector finalising it once more is harmless.
        Box* box = ToBox(L, -1);
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->IsNull());
        lua_pop(L, 1);

        auto life = std::make_shared<int>(0);
        Box* tracked = NewBox(L, cls, life.get());
        tracked->tracked = true;
        tracked->life = life;
        RunFinaliser(L, cls, 3);
        lua_pop(L, 1);
        EXPECT_EQ(life.use_count(), 1);

        lua_gc(L, LUA_GCCOLLECT);
        EXPECT_EQ(destroyed, 2);
    }
}

TEST(BoundClasses, ScriptsSeeAStandInForEveryMetatable) {
    engine::World world;
    LuaEnv env;
    lua_State* L = env.L();
    for (const ClassInfo* cls : BoundClasses()) {
        SCOPED_TRACE(cls->name);
        NewBox(L, cls, nullptr);
        lua_setglobal(L, "obj");
        RunLua(env, "name = '" + cls->name + "'\n"
                    "assert(getmetatable(obj) == name, tostring(getmetatable(obj)))\n"
                    "assert(getmetatable(_G[name]) == name)");
        EXPECT_NE(ErrorOf(env, "setmetatable(_G['" + cls->name + "'], {})").find("cannot change a protected metatable"),
                  std::string::npos);
    }
    // The original attack, on real objects: the finaliser is out of reach, the objects still work.
    RunLua(env, "local t = TweenExt.To(0, 1, 1, function() end)\n"
                "assert(getmetatable(t).__gc == nil)\n"
                "assert(not pcall(function() getmetatable(t).__gc(t) end))\n"
                "local go = GameObject('Probe')\n"
                "assert(not pcall(function() getmetatable(go).__gc(go) end))\n"
                "assert(not go:IsNull() and go.name == 'Probe')");
}

}  // namespace
}  // namespace zintra::scripting
