/*
 * Keeps three script functions between frames and calls them from the matching engine callbacks,
 * passing times read from the world at that moment. Restart fetches them by name, and an empty one
 * makes its callback return at once.
 */
#include "src/scripting/lua_updater.h"

#include "engine/core/world.h"

namespace zintra {

void LuaUpdater::Restart(scripting::LuaEnv* luaEnv) {
    // Clearing first means a null or invalid environment leaves all three empty instead of keeping
    // functions from the previous one.
    OnDispose();
    if (!luaEnv || !luaEnv->valid()) return;
    luaUpdate = luaEnv->Get<void(float, float)>("Update");
    luaLateUpdate = luaEnv->Get<void()>("LateUpdate");
    luaFixedUpdate = luaEnv->Get<void(float)>("FixedUpdate");
}

void LuaUpdater::OnDispose() {
    luaUpdate.Reset();
    luaLateUpdate.Reset();
    luaFixedUpdate.Reset();
}

void LuaUpdater::Update() {
    if (!luaUpdate) return;
    const engine::Time& t = world().time;
    if (auto err = luaUpdate(t.deltaTime, t.unscaledDeltaTime)) scripting::ReportScriptError("luaUpdate err : ", *err);
}

void LuaUpdater::LateUpdate() {
    if (!luaLateUpdate) return;
    if (auto err = luaLateUpdate()) scripting::ReportScriptError("luaLateUpdate err : ", *err);
}

void LuaUpdater::FixedUpdate() {
    if (!luaFixedUpdate) return;
    if (auto err = luaFixedUpdate(world().time.fixedDeltaTime)) scripting::ReportScriptError("luaFixedUpdate err : ", *err);
}

}  // namespace zintra
