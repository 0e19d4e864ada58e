#include "src/scripting/lua/lua_limits.h"

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>

#include "src/scripting/lua/lua_env_core.h"

namespace zintra::scripting {
namespace {

// Instructions between two looks at the clock: a clock read costs about as much as a few dozen
// instructions, so this keeps the hook's cost well below one percent.
constexpr int kHookInstructions = 10000;

bool Over(const EnvCore& core) {
    return core.callDepth > 0 && core.callTime.count() > 0 && std::chrono::steady_clock::now() >= core.deadline;
}

void CallHook(lua_State* L, lua_Debug* ar) {
    EnvCore* core = EnvCore::From(L);
    if (!core) return;
    if (!Over(*core)) {
        // A thread left at one instruction by an earlier call that ran out goes back to normal.
        if (lua_gethookcount(L) != kHookInstructions) lua_sethook(L, CallHook, LUA_MASKCOUNT, kHookInstructions);
        return;
    }
    // From now on every instruction of this thread raises, so a pcall in the script cannot catch
    // the error and go on: it meets the next one at its next instruction.
    lua_sethook(L, CallHook, LUA_MASKCOUNT, 1);
    lua_getinfo(L, "Sl", ar);
    const long long ms = core->callTime.count();
    char message[LUA_IDSIZE + 128];
    if (ms % 1000 == 0)
        std::snprintf(message, sizeof message, "%s:%d: the script ran longer than %lld s and was stopped", ar->short_src,
                      ar->currentline, ms / 1000);
    else
        std::snprintf(message, sizeof message, "%s:%d: the script ran longer than %lld ms and was stopped",
                      ar->short_src, ar->currentline, ms);
    lua_pushstring(L, message);
    lua_error(L);
}

}  // namespace

HostCallScope::HostCallScope(lua_State* L) : core_(L ? EnvCore::From(L) : nullptr) {
    if (!core_) return;
    if (core_->callDepth++ == 0) core_->deadline = std::chrono::steady_clock::now() + core_->callTime;
}

HostCallScope::~HostCallScope() {
    if (!core_) return;
    if (--core_->callDepth == 0 && core_->L && lua_gethookcount(core_->L) != kHookInstructions)
        lua_sethook(core_->L, CallHook, LUA_MASKCOUNT, kHookInstructions);
}

namespace detail {

void* BudgetAlloc(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
    auto* core = static_cast<EnvCore*>(ud);
    const std::size_t old = ptr ? osize : 0;  // for a new block osize is the kind of object
    if (nsize == 0) {
        std::free(ptr);
        core->memoryUsed -= old;
        return nullptr;
    }
    // Shrinking must never fail (Lua relies on it); growing past the budget fails, and Lua then
    // collects and tries once more before it raises "not enough memory".
    if (nsize > old && core->memoryLimit > 0 && core->memoryUsed - old + nsize > core->memoryLimit) return nullptr;
    void* p = std::realloc(ptr, nsize);
    if (!p) return nullptr;
    core->memoryUsed = core->memoryUsed - old + nsize;
    return p;
}

void InstallCallHook(lua_State* L) { lua_sethook(L, CallHook, LUA_MASKCOUNT, kHookInstructions); }

bool CallIsOver(lua_State* L) {
    const EnvCore* core = EnvCore::From(L);
    return core && Over(*core);
}

}  // namespace detail
}  // namespace zintra::scripting
