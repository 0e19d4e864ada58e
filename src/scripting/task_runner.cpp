/*
 * Runs script waits as engine tasks. Interpret turns a Lua value into a Wait, Run waits for it and
 * then calls the callback, and RunSequence drives a Lua coroutine by resuming it, interpreting
 * what it yields and waiting again until it returns or fails. Sequences nest: a yielded coroutine
 * or function runs to its end in a RunSequence of its own before the outer one is resumed.
 */
#include "src/scripting/task_runner.h"

#include <lua.hpp>

#include "src/scripting/lua/lua_stack.h"

namespace zintra {
namespace {

void ReportSequenceError(lua_State* co) {
    scripting::ScriptError err;
    err.message = lua_tostring(co, -1) ? lua_tostring(co, -1) : "(error object is not a string)";
    // A coroutine stopped by an error keeps its call stack, so its traceback can still be taken
    // here. The text lands above the error object, and both are popped below.
    luaL_traceback(co, co, nullptr, 0);
    err.traceback = lua_tostring(co, -1);
    lua_pop(co, 2);
    scripting::ReportScriptError("TaskRunner sequence err : ", err);
}

// One of the engine's simple waits, chosen at run time.
struct SimpleWait {
    // A reference, so the Wait has to outlive the suspension; the callers keep it in their
    // coroutine frame.
    const TaskRunner::Wait& w;
    // Time and frame waits suspend even for zero seconds; only a finished waitable goes straight
    // on.
    bool await_ready() const { return w.kind == TaskRunner::Wait::Kind::Waitable && w.waitable->IsDone(); }
    void await_suspend(engine::Task::Handle h) const {
        using Kind = TaskRunner::Wait::Kind;
        switch (w.kind) {
        case Kind::GameTime: engine::WaitForSeconds{w.seconds}.await_suspend(h); break;
        case Kind::RealTime: engine::WaitForRealSeconds{w.seconds}.await_suspend(h); break;
        case Kind::Waitable: engine::WaitFor{*w.waitable}.await_suspend(h); break;
        default: engine::NextFrame{}.await_suspend(h); break;
        }
    }
    void await_resume() const noexcept {}
};

}  // namespace

TaskRunner::Wait TaskRunner::Interpret(lua_State* L, int idx) {
    using scripting::Stack;
    Wait w;
    // An index of -1 would point at the new thread once lua_newthread pushes it, so it is made
    // absolute first.
    idx = lua_absindex(L, idx);
    if (lua_isnoneornil(L, idx)) return w;
    if (lua_isthread(L, idx)) {
        w.kind = Wait::Kind::Sequence;
        w.sequence = scripting::LuaRef(L, idx);
        return w;
    }
    if (lua_isfunction(L, idx)) {
        lua_State* co = lua_newthread(L);
        lua_pushvalue(L, idx);
        // The function has to lie on the new thread's own stack, where the first lua_resume finds
        // it.
        lua_xmove(L, co, 1);
        w.kind = Wait::Kind::Sequence;
        w.sequence = scripting::LuaRef(L, -1);
        lua_pop(L, 1);
        return w;
    }
    if (Stack<engine::WaitForSeconds*>::Is(L, idx)) {
        w.kind = Wait::Kind::GameTime;
        w.seconds = Stack<engine::WaitForSeconds*>::Get(L, idx)->seconds;
    } else if (Stack<engine::WaitForRealSeconds*>::Is(L, idx)) {
        w.kind = Wait::Kind::RealTime;
        w.seconds = Stack<engine::WaitForRealSeconds*>::Get(L, idx)->seconds;
    } else if (Stack<engine::NextFrame*>::Is(L, idx)) {
        w.kind = Wait::Kind::Frame;
    } else if (scripting::Box* box = scripting::ToBox(L, idx);
               box && !box->IsNull() && box->cls->DerivesFrom(&scripting::ClassOf<engine::Waitable>())) {
        w.kind = Wait::Kind::Waitable;
        w.waitable = Stack<engine::Waitable*>::Get(L, idx);
    } else {
        w.kind = Wait::Kind::Invalid;
        w.error = std::string("cannot wait on a ") + luaL_typename(L, idx);
    }
    return w;
}

engine::TaskHandle TaskRunner::YieldAndCallback(const scripting::LuaRef& toYield, scripting::LuaFunction callback) {
    Wait wait;
    if (lua_State* L = toYield.Push()) {
        wait = Interpret(L, -1);
        lua_pop(L, 1);
    }
    return StartTask(Run(std::move(wait), std::move(callback)));
}

engine::Task TaskRunner::Run(Wait wait, scripting::LuaFunction callback) {
    if (wait.kind == Wait::Kind::Invalid) {
        scripting::ReportScriptError("TaskRunner err : ", {wait.error, ""});
        co_return;
    }
    // A sequence that fails reports it and returns normally, so the callback still runs after it.
    if (wait.kind == Wait::Kind::Sequence) co_await StartTask(RunSequence(std::move(wait.sequence)));
    else co_await SimpleWait{wait};
    if (auto err = callback.Invoke()) scripting::ReportScriptError("TaskRunner callback err : ", *err);
}

engine::Task TaskRunner::RunSequence(scripting::LuaRef thread) {
    for (;;) {
        // Fetched again on each pass, because the environment can go away during a wait.
        lua_State* L = thread.Push();
        if (!L) co_return;  // the environment is gone
        lua_State* co = lua_tothread(L, -1);
        lua_pop(L, 1);
        int nres = 0;
        int status;
        {
            const scripting::HostCallScope call(co);
            status = lua_resume(co, nullptr, 0, &nres);
        }
        if (status == LUA_OK) {
            lua_pop(co, nres);
            co_return;
        }
        if (status != LUA_YIELD) {
            ReportSequenceError(co);
            co_return;
        }
        // The first yielded value decides: for yield(a, b) nres is 2 and index -2 is a; the rest
        // is dropped.
        Wait next = nres > 0 ? Interpret(co, -nres) : Wait{};
        lua_pop(co, nres);
        if (next.kind == Wait::Kind::Invalid) {
            scripting::ReportScriptError("TaskRunner sequence err : ", {next.error, ""});
            co_return;
        }
        if (next.kind == Wait::Kind::Sequence) co_await StartTask(RunSequence(std::move(next.sequence)));
        else co_await SimpleWait{next};
    }
}

}  // namespace zintra
