#pragma once
// Lua values held by C++. A LuaRef pins one value in the registry; dropping the last copy queues
// the reference for release at the environment's next tick (so C++ may drop one anywhere, even
// inside a Lua call). After the environment is disposed a LuaRef is inert.
//
// LuaFunction calls the pinned function protected: an error comes back as a ScriptError with
// message and traceback, never as an exception. LuaCallable<R(Args...)> is the typed form the host
// reads globals into ("Update" as LuaCallable<void(float, float)>).
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "src/scripting/lua/lua_env_core.h"
#include "src/scripting/lua/lua_error.h"

namespace zintra::scripting {

class LuaRef {
public:
    LuaRef() = default;
    // Pins the value at `idx` of `L` (any thread of an environment made by LuaEnv).
    LuaRef(lua_State* L, int idx);

    // Pushes the value onto the environment's main thread and returns that thread; null (nothing
    // pushed) when empty or the environment is gone.
    lua_State* Push() const;
    bool empty() const { return !slot_; }
    bool alive() const;

private:
    struct Slot {
        std::weak_ptr<EnvCore> env;
        int ref = -1;
        ~Slot();
    };
    std::shared_ptr<Slot> slot_;
};

namespace detail {
// Calls the function `fn` with `nargs` arguments on top of `L` (pushed after it), leaving
// `nresults` results on success; on failure nothing is left and the error is returned.
ScriptStatus ProtectedCall(lua_State* L, int nargs, int nresults);
// Reads the error object a failed ProtectedCall/load left and pops it.
ScriptError PopError(lua_State* L);
}  // namespace detail

// Reports a script error the host swallows: prefix + message + "\n" + traceback, through
// ReportScriptErrorText. Used wherever C++ calls a script callback that has no caller to answer to.
void ReportScriptError(std::string_view prefix, const ScriptError& error);

template <class T> struct Stack;

class LuaFunction {
public:
    LuaFunction() = default;
    explicit LuaFunction(LuaRef ref) : ref_(std::move(ref)) {}

    bool empty() const { return ref_.empty(); }
    explicit operator bool() const { return !ref_.empty(); }
    void Reset() { ref_ = LuaRef(); }
    const LuaRef& ref() const { return ref_; }

    // Calls with the arguments, ignoring results. An empty function or a disposed environment
    // does nothing and succeeds.
    // Arguments convert as PushResult does (lua_stack.h): objects passed by reference reach Lua
    // as the object itself, values as copies.
    template <class... A> ScriptStatus Invoke(A&&... args) const;

    // Calls and converts the first result into `out` (left as it was on failure).
    template <class R, class... A> ScriptStatus InvokeR(R& out, A&&... args) const;

private:
    LuaRef ref_;
};

// A typed view of a Lua function. Calling it never throws; it returns the failure.
template <class Sig> class LuaCallable;
template <class R, class... Args> class LuaCallable<R(Args...)> {
public:
    LuaCallable() = default;
    explicit LuaCallable(LuaFunction fn) : fn_(std::move(fn)) {}
    explicit operator bool() const { return !fn_.empty(); }
    void Reset() { fn_.Reset(); }
    // The first result converted into `out` (left as it was on failure or a result of another type).
    ScriptStatus operator()(R& out, const Args&... args) const { return fn_.InvokeR(out, args...); }

private:
    LuaFunction fn_;
};
template <class... Args> class LuaCallable<void(Args...)> {
public:
    LuaCallable() = default;
    explicit LuaCallable(LuaFunction fn) : fn_(std::move(fn)) {}
    explicit operator bool() const { return !fn_.empty(); }
    void Reset() { fn_.Reset(); }
    ScriptStatus operator()(const Args&... args) const { return fn_.Invoke(args...); }

private:
    LuaFunction fn_;
};

}  // namespace zintra::scripting
