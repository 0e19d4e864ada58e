#pragma once
// LuaUpdater: forwards the frame, the late frame and the physics step to the script globals
// "Update" (scaled and unscaled frame time, seconds), "LateUpdate" and "FixedUpdate" (the fixed
// step). Lives on the LuaManager's object; errors are reported and swallowed. Main thread.
#include "engine/core/component.h"
#include "src/scripting/lua/lua_env.h"

namespace zintra {

class LuaUpdater : public engine::Component {
public:
    scripting::LuaCallable<void(float, float)> luaUpdate;
    scripting::LuaCallable<void()> luaLateUpdate;
    scripting::LuaCallable<void(float)> luaFixedUpdate;

    void OnInit(scripting::LuaEnv* luaEnv) { Restart(luaEnv); }
    // Reads the three globals again; a missing one gives an empty callable.
    void Restart(scripting::LuaEnv* luaEnv);
    void OnDispose();

    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override { OnDispose(); }
};

}  // namespace zintra
