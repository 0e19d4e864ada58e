#pragma once
// LuaEnv: one Lua 5.4 environment, its module loaders and built-in modules, chunks, globals read
// as callables, the per-frame tick and the collection. Every class binding registered with
// ZINTRA_LUA_BINDING (lua_binding.h) is installed when the environment is created.
//
// Sandbox: scripts get the base, coroutine, table, string, math and utf8 libraries, os.time,
// os.clock, os.date and os.difftime, and debug.traceback. There is no io, no dofile/loadfile, no
// loading of native code (package.loadlib, C searchers) and no binary chunks; require finds
// modules only through package.preload (the built-in modules) and the loaders added with
// AddLoader. print writes to the game's log. Metatables with a finaliser (__gc) are refused: Lua
// runs finalisers where the time limit cannot stop them.
//
// Limits: each environment has a memory budget and each call from the host a time budget
// (lua_limits.h); past either the script gets a Lua error.
//
// Errors never escape as exceptions: running code returns a ScriptStatus. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "src/scripting/lua/lua_env_core.h"
#include "src/scripting/lua/lua_error.h"
#include "src/scripting/lua/lua_limits.h"
#include "src/scripting/lua/lua_ref.h"
#include "src/scripting/lua/lua_stack.h"  // LuaCallable conversions

struct lua_State;

namespace zintra::scripting {

class LuaEnv {
public:
    // Receives the module name (it may rewrite it: the result is the chunk's name in error
    // messages) and returns the module's source, or nothing to let the next loader try.
    using Loader = std::function<std::optional<std::string>(std::string& moduleName)>;
    using Opener = int (*)(lua_State*);

    // A ready environment; valid() is false when Lua could not create one (out of memory).
    explicit LuaEnv(ScriptLimits limits = {});
    ~LuaEnv();
    LuaEnv(const LuaEnv&) = delete;
    LuaEnv& operator=(const LuaEnv&) = delete;

    bool valid() const { return core_ && core_->L; }
    lua_State* L() const { return core_ ? core_->L : nullptr; }

    // Loaders run in the order added, after the built-in modules.
    void AddLoader(Loader loader);
    // `require(name)` returns what `opener` returns.
    void AddBuildin(const char* name, Opener opener);

    // Runs `code` as a text chunk named `chunkName` (Lua shows it as [string "chunkName"]).
    ScriptStatus DoString(std::string_view code, std::string_view chunkName = "chunk");

    // The global (a dotted path such as "GameMain.Start" walks tables) as a callable; empty when
    // it is missing or not a function.
    LuaFunction GetFunction(std::string_view path) const;
    template <class Sig> LuaCallable<Sig> Get(std::string_view path) const { return LuaCallable<Sig>(GetFunction(path)); }

    // Releases the references C++ dropped since the last tick.
    void Tick();
    // A full collection.
    void FullGc();
    // Kilobytes in use by Lua.
    double MemoryKb() const;
    // Bytes the environment's allocator has handed out (what its memory budget counts).
    std::size_t MemoryBytes() const;

    // Closes the environment: finalizers run, every LuaRef into it goes inert. Idempotent.
    void Dispose();

private:
    void OpenSandbox();

    std::shared_ptr<EnvCore> core_;
    std::vector<Loader> loaders_;
};

}  // namespace zintra::scripting
