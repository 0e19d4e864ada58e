// The script host itself as scripts see it: LuaManager, TaskRunner and its waits, LuaHelper.
#include "engine/core/task.h"
#include "src/scripting/lua/lua_binding.h"
#include "src/scripting/lua_helper.h"
#include "src/scripting/lua_manager.h"
#include "src/scripting/lua_updater.h"
#include "src/scripting/task_runner.h"

using zintra::LuaHelper;
using zintra::LuaManager;
using zintra::TaskRunner;
namespace s = zintra::scripting;

namespace {

// LuaHelper.CreateArray(n [, value]): a table of n slots (1..n) holding value (default false, as
// nil would leave the slots empty).
int CreateArray(lua_State* L) {
    // Raises a Lua error when the first argument is missing or cannot be read as an integer.
    const lua_Integer n = luaL_checkinteger(L, 1);
    // Zero is allowed and gives an empty table. The upper bound, 16777216, also keeps n within
    // range for the cast to int below.
    luaL_argcheck(L, n >= 0 && n <= (1 << 24), 1, "size out of range");
    // Either branch pushes exactly one value, which the loop relies on to find the fill value
    // right under the new table.
    if (lua_isnoneornil(L, 2)) lua_pushboolean(L, 0);
    else lua_pushvalue(L, 2);
    lua_createtable(L, static_cast<int>(n), 0);
    for (lua_Integer i = 1; i <= n; ++i) {
        // With the table on top, index -2 is the fill value. Once its copy is pushed, -2 is the
        // table, and lua_rawseti stores the copy and pops it, so the stack is level again for the
        // next slot. CreateArray(3, 0) gives {0, 0, 0}. A table passed as the value is not cloned:
        // every slot then refers to that same table.
        lua_pushvalue(L, -2);
        lua_rawseti(L, -2, i);
    }
    return 1;
}

// Serves both CreateList and CreateDictionary, since one Lua table can play either part. Arguments
// are ignored.
int CreateTable(lua_State* L) {
    lua_newtable(L);
    return 1;
}

// CreateDelegate(f): a Lua function is the delegate already.
int CreateDelegate(lua_State* L) {
    // Only a real function passes; a table made callable through __call is refused with an
    // argument error.
    luaL_checktype(L, 1, LUA_TFUNCTION);
    // Drops extra arguments so that the function is on top of the stack, where the return value is
    // taken from.
    lua_settop(L, 1);
    return 1;
}

}  // namespace

ZINTRA_LUA_BINDING(Host) {
    b.Class<LuaManager>("LuaManager")
        .Base<engine::Component>()
        .Singleton([] { return LuaManager::Instance(); })
        .Constant("luaAssetbundleAssetName", std::string(LuaManager::luaAssetbundleAssetName))
        .Constant("luaScriptsFolder", std::string(LuaManager::luaScriptsFolder))
        .Constant("commonMainScriptName", std::string(LuaManager::commonMainScriptName))
        .Constant("gameMainScriptName", std::string(LuaManager::gameMainScriptName))
        .StaticProperty("hotfixMainScriptName", &LuaManager::HotfixMainModule)
        .Field("HasGameStart", &LuaManager::HasGameStart)
        .Field("AssetbundleName", &LuaManager::AssetbundleName)
        .Property("luaUpdater", [](LuaManager& m) { return m.luaUpdater; })
        .Method("LoadScript", &LuaManager::LoadScript)
        .Method("ReloadScript", &LuaManager::ReloadScript)
        .Method("SafeDoString", &LuaManager::SafeDoString)
        .Method("StartHotfix", &LuaManager::StartHotfix)
        .Method("StopHotfix", &LuaManager::StopHotfix)
        .Method("Restart", [](LuaManager& m) {
            // Restarting tears down the environment the caller runs in: do it after this frame's
            // script call has returned.
            m.StartTask([](LuaManager* host) -> engine::Task {
                // The manager arrives as a parameter, which the coroutine keeps in its own frame.
                // A captured pointer would belong to the temporary lambda and be gone when the
                // task resumes.
                co_await engine::NextFrame{};
                host->Restart();
            }(&m));
        });

    b.Class<zintra::LuaUpdater>("LuaUpdater").Base<engine::Component>();

    b.Class<engine::Waitable>("Waitable").Property("isDone", &engine::Waitable::IsDone);
    b.Class<engine::NextFrame>("NextFrame").Constructor([] { return engine::NextFrame{}; });
    b.Class<engine::WaitForSeconds>("WaitForSeconds")
        .Constructor([](float s) { return engine::WaitForSeconds{s}; })
        .Field("seconds", &engine::WaitForSeconds::seconds);
    // Scripts know this wait by a different name from its C++ type.
    b.Class<engine::WaitForRealSeconds>("WaitForSecondsRealtime")
        .Constructor([](float s) { return engine::WaitForRealSeconds{s}; })
        .Field("seconds", &engine::WaitForRealSeconds::seconds);

    b.Class<TaskRunner>("TaskRunner")
        .Base<engine::Component>()
        .Method("YieldAndCallback", [](TaskRunner& r, s::LuaRef toYield, s::LuaFunction callback) {
            r.YieldAndCallback(toYield, std::move(callback));
        });
    LuaHelper::RegisterComponentType<TaskRunner>("TaskRunner");

    b.Class<LuaHelper>("LuaHelper")
        .Function("AddMissingComponent", [](engine::SceneObject& o, std::string_view type) {
            engine::Component* c = LuaHelper::AddMissingComponent(o, type);
            // A null result becomes an exception, so a mistyped name fails at the call instead of
            // handing the script nil.
            if (!c) throw std::invalid_argument("no component type named " + std::string(type));
            return c;
        })
        .Function("AddComponent", [](engine::SceneObject& o, std::string_view type) {
            engine::Component* c = LuaHelper::AddComponent(o, type);
            if (!c) throw std::invalid_argument("no component type named " + std::string(type));
            return c;
        });
    // The creators work on the raw Lua stack, so they are added by hand to the class's global
    // table. This has to follow the Class call above, which sets that table up.
    lua_State* L = b.L();
    lua_getglobal(L, "LuaHelper");
    const luaL_Reg creators[] = {{"CreateArray", CreateArray}, {"CreateList", CreateTable},
                                 {"CreateDictionary", CreateTable}, {"CreateDelegate", CreateDelegate},
                                 {nullptr, nullptr}};
    luaL_setfuncs(L, creators, 0);
    // Takes the class table off again, leaving the stack as it was found.
    lua_pop(L, 1);
}
