#pragma once
// TaskRunner: lets scripts wait on engine waits. YieldAndCallback(toYield, callback) starts a task
// on this component that waits on toYield, then calls callback. toYield may be:
//   nil or NextFrame()                one frame;
//   WaitForSeconds(s)                 s seconds of game time (stands still while time is stopped);
//   WaitForSecondsRealtime(s)         s seconds of real time;
//   any loader or requester           until it is done;
//   a coroutine or a function         a resumable sequence, run as a nested task: resumed once per
//                                     step, each value it yields waited on as above, done when
//                                     it returns.
// The task ends with the component (or the environment: a sequence whose environment is gone
// stops, a callback after that does nothing). Errors are reported and swallowed. Main thread.
#include <string>

#include "engine/core/component.h"
#include "engine/core/task.h"
#include "src/scripting/lua/lua_env.h"

namespace zintra {

class TaskRunner : public engine::Component {
public:
    // toYield: the pinned script value (see above).
    engine::TaskHandle YieldAndCallback(const scripting::LuaRef& toYield, scripting::LuaFunction callback);

    // What a script value asks to wait for.
    struct Wait {
        enum class Kind { Frame, GameTime, RealTime, Waitable, Sequence, Invalid };
        Kind kind = Kind::Frame;
        float seconds = 0.0f;
        const engine::Waitable* waitable = nullptr;
        scripting::LuaRef sequence;  // the coroutine
        std::string error;           // Invalid: why
    };
    // Reads the value at `idx` of `L`.
    static Wait Interpret(lua_State* L, int idx);

private:
    engine::Task Run(Wait wait, scripting::LuaFunction callback);
    engine::Task RunSequence(scripting::LuaRef thread);
};

}  // namespace zintra
