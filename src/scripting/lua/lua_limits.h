#pragma once
// What one script environment may take: memory, through an allocator with a budget, and time,
// through an instruction-count hook that checks the deadline of the host's current call into
// Lua. A script past either gets a Lua error ("not enough memory", or the script and line it
// had reached) that its caller reports like any other; the host goes on.
//
// The time limit covers each call the host makes into Lua, however deep the script nests its own
// calls and coroutines: a call entered while another is running shares the outer call's deadline.
// Once a deadline has passed every further instruction of that call raises again, so a script
// cannot catch the error with pcall and carry on; Lua runs finalisers and the message handler of
// an error raised by a hook with its hooks off, so scripts get no __gc, and xpcall skips its
// handler for this error (lua_env.cpp). C functions (a long pattern match) are not
// interrupted: the hook fires between Lua instructions only. Main thread only.
#include <chrono>
#include <cstddef>

struct lua_State;

namespace zintra::scripting {

struct ScriptLimits {
    std::size_t memoryBytes = std::size_t{256} << 20;
    std::chrono::milliseconds callTime{4000};  // LuaManager::kScriptCallBudget says why this long
};

// Marks a call from the host into Lua on any thread of an environment (LuaFunction and DoString
// do it themselves; code that resumes a coroutine with lua_resume holds one
// around the resume). Does nothing for a state no LuaEnv made.
class HostCallScope {
public:
    explicit HostCallScope(lua_State* L);
    ~HostCallScope();
    HostCallScope(const HostCallScope&) = delete;
    HostCallScope& operator=(const HostCallScope&) = delete;

private:
    struct EnvCore* core_;
};

namespace detail {
// The allocator and hook LuaEnv installs; `ud` of the allocator is the environment's EnvCore.
void* BudgetAlloc(void* ud, void* ptr, std::size_t osize, std::size_t nsize);
void InstallCallHook(lua_State* L);
// Whether the host call now running on L's environment has passed its deadline.
bool CallIsOver(lua_State* L);
}  // namespace detail

}  // namespace zintra::scripting
