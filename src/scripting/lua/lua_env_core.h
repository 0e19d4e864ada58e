#pragma once
// The part of an environment that outlives nothing: it dies with the environment, and every
// C++ holder of a Lua value (LuaRef, and through it handlers, callbacks, tweens) watches it
// through a weak pointer, so a callback that arrives after Dispose() finds it gone and does
// nothing. Reached from any lua_State of the environment (coroutines included) through Lua's
// extra space. Main thread only.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct lua_State;

namespace zintra::scripting {

struct EnvCore {
    lua_State* L = nullptr;       // the main thread of the environment
    std::vector<int> pendingUnrefs;  // registry references dropped by C++, freed on the next tick
    bool closing = false;         // set while lua_close runs the finalizers
    std::weak_ptr<EnvCore> self;

    // Limits (lua_limits.h).
    std::size_t memoryUsed = 0;     // bytes the allocator has handed out
    std::size_t memoryLimit = 0;    // bytes it may hand out; 0 while unlimited
    std::chrono::milliseconds callTime{0};
    int callDepth = 0;              // host calls into Lua now running, nested
    std::chrono::steady_clock::time_point deadline;  // of the outermost one
    std::string warning;            // a warning message being assembled

    // The core of the environment `L` belongs to; null for a state no LuaEnv made.
    static EnvCore* From(lua_State* L);
};

}  // namespace zintra::scripting
