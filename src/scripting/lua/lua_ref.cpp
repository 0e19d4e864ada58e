/*
 * Keeps Lua values reachable from C++, calls them protected and reports what goes wrong. A LuaRef
 * stores its value in the registry and puts it back on the main thread's stack, where
 * ProtectedCall runs it. MessageHandler packs a failure into a marked table that PopError unpacks
 * into a ScriptError. Reported errors meet in ReportScriptErrorText.
 */
#include "src/scripting/lua/lua_ref.h"

#include <lua.hpp>

#include <cstring>

#include "engine/core/log.h"
#include "src/common/logger.h"
#include "src/scripting/lua/lua_limits.h"

namespace zintra::scripting {

EnvCore* EnvCore::From(lua_State* L) {
    EnvCore* core = nullptr;
    // Lua copies the main thread's extra space into each new coroutine, so the pointer is found
    // from any thread.
    std::memcpy(&core, lua_getextraspace(L), sizeof core);
    return core;
}

LuaRef::LuaRef(lua_State* L, int idx) {
    EnvCore* core = EnvCore::From(L);
    if (!core) return;
    lua_pushvalue(L, idx);
    // luaL_ref below pops from the main thread, so a value pushed on a coroutine must move there
    // first.
    if (L != core->L) lua_xmove(L, core->L, 1);
    slot_ = std::make_shared<Slot>();
    slot_->env = core->self;
    slot_->ref = luaL_ref(core->L, LUA_REGISTRYINDEX);
}

LuaRef::Slot::~Slot() {
    // The reference is only queued, because this may run in the middle of a Lua call. A pinned nil
    // has the negative LUA_REFNIL, which owns no registry slot and is skipped.
    if (auto core = env.lock(); core && !core->closing && ref >= 0) core->pendingUnrefs.push_back(ref);
}

bool LuaRef::alive() const {
    if (!slot_) return false;
    auto core = slot_->env.lock();
    return core && !core->closing;
}

lua_State* LuaRef::Push() const {
    if (!slot_) return nullptr;
    auto core = slot_->env.lock();
    if (!core || core->closing) return nullptr;
    lua_rawgeti(core->L, LUA_REGISTRYINDEX, slot_->ref);
    return core->L;
}

namespace detail {
namespace {

// The marker of an error object built by the message handler: {message, traceback}.
char kErrorMarker;

// Message handler: keeps the message and the traceback apart.
int MessageHandler(lua_State* L) {
    const char* msg = nullptr;
    if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER) {
        msg = lua_tostring(L, 1);
    } else if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) {
        msg = lua_tostring(L, -1);
    } else {
        msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
    lua_createtable(L, 2, 1);
    lua_pushstring(L, msg);
    lua_rawseti(L, -2, 1);
    // Level 1 leaves this handler itself out of the traceback.
    luaL_traceback(L, L, nullptr, 1);
    lua_rawseti(L, -2, 2);
    lua_pushboolean(L, 1);
    lua_rawsetp(L, -2, &kErrorMarker);
    return 1;
}

}  // namespace

ScriptError PopError(lua_State* L) {
    ScriptError err;
    bool ours = false;
    if (lua_istable(L, -1)) {
        // Lua skips the message handler for memory errors, so those arrive as plain strings
        // without the marker and get no traceback.
        ours = lua_rawgetp(L, -1, &kErrorMarker) == LUA_TBOOLEAN;
        lua_pop(L, 1);
    }
    if (ours) {
        lua_rawgeti(L, -1, 1);
        err.message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_rawgeti(L, -2, 2);
        err.traceback = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 3);
        return err;
    }
    const char* s = lua_tostring(L, -1);
    err.message = s ? s : "(error object is not a string)";
    lua_pop(L, 1);
    return err;
}

ScriptStatus ProtectedCall(lua_State* L, int nargs, int nresults) {
    const HostCallScope call(L);
    // With 5 values on the stack and 2 arguments the function is at 3. The handler is inserted
    // there, moving the function to 4, and is removed from 3 after the call.
    const int fn = lua_gettop(L) - nargs;
    lua_pushcfunction(L, MessageHandler);
    lua_insert(L, fn);
    const int status = lua_pcall(L, nargs, nresults, fn);
    lua_remove(L, fn);
    if (status == LUA_OK) return std::nullopt;
    return PopError(L);
}

}  // namespace detail

void ReportScriptError(std::string_view prefix, const ScriptError& error) {
    std::string text(prefix);
    text += error.message;
    text += '\n';
    text += error.traceback;
    ReportScriptErrorText(text);
}

namespace {
std::function<void(std::string_view)> g_errorListener;
std::size_t g_errorCount = 0;
}  // namespace

void ReportScriptErrorText(std::string_view text) {
    // Counting and logging come first, so both happen whatever the listener does.
    ++g_errorCount;
    engine::LogErrorAlways(text);
    if (g_errorListener) g_errorListener(text);
}

void SetScriptErrorListener(std::function<void(std::string_view)> listener) { g_errorListener = std::move(listener); }

std::size_t ScriptErrorCount() { return g_errorCount; }

}  // namespace zintra::scripting
