#include "src/scripting/lua/lua_env.h"

#include <lua.hpp>

#include <cstring>
#include <exception>

#include "src/common/logger.h"
#include "src/scripting/lua/lua_binding.h"

namespace zintra::scripting {
namespace {

// print(...): the arguments as tostring does them, tab-separated, into the game's log.
int Print(lua_State* L) {
    const int n = lua_gettop(L);
    std::string line;
    for (int i = 1; i <= n; ++i) {
        std::size_t len = 0;
        const char* s = luaL_tolstring(L, i, &len);
        if (i > 1) line += '\t';
        line.append(s, len);
        lua_pop(L, 1);
    }
    Logger::Log(line);
    return 0;
}

// load(chunk [, chunkname [, mode [, env]]]) with the mode forced to text: binary chunks are not
// verified by Lua and can corrupt the interpreter.
int TextOnlyLoad(lua_State* L) {
    const int n = lua_gettop(L);
    lua_settop(L, n < 3 ? 3 : n);
    lua_pushliteral(L, "t");
    lua_replace(L, 3);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// setmetatable(t, mt) refusing a finaliser: Lua runs __gc with its debug hooks off, so a
// finaliser that loops could not be stopped by the time limit and would hang the collection.
int SetMetatableWithoutGc(lua_State* L) {
    lua_pushliteral(L, "__gc");
    if (lua_type(L, 2) == LUA_TTABLE && lua_rawget(L, 2) != LUA_TNIL)
        return luaL_error(L, "setmetatable: finalisers (__gc) are not available to scripts");
    lua_settop(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 2, 1);
    return 1;
}

// The message handler of xpcall, run by Lua with its debug hooks off when the error is the time
// limit's own: then the handler is skipped (the call is being stopped anyway), so that a handler
// that loops cannot escape the limit.
int GuardedHandler(lua_State* L) {
    if (detail::CallIsOver(L)) return 1;
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

int XpcallDone(lua_State* L, int, lua_KContext) { return lua_gettop(L); }

// xpcall(f, msgh, ...) with msgh wrapped in GuardedHandler; yields inside f still work.
int GuardedXpcall(lua_State* L) {
    luaL_checkany(L, 2);
    lua_pushvalue(L, 2);
    lua_pushcclosure(L, GuardedHandler, 1);
    lua_replace(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_callk(L, lua_gettop(L) - 1, LUA_MULTRET, 0, XpcallDone);
    return lua_gettop(L);
}

void Strip(lua_State* L, int table, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        lua_pushnil(L);
        lua_setfield(L, table, name);
    }
}

// Calls the environment's loader number upvalue(2): returns the chunk and its name, or a reason.
int Searcher(lua_State* L) {
    auto* env = static_cast<const std::vector<LuaEnv::Loader>*>(lua_touserdata(L, lua_upvalueindex(1)));
    const auto index = static_cast<std::size_t>(lua_tointeger(L, lua_upvalueindex(2)));
    std::string name = luaL_checkstring(L, 1);
    std::optional<std::string> source;
    std::string failure;
    try {
        source = (*env)[index](name);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!failure.empty()) return luaL_error(L, "loader failed for module '%s': %s", lua_tostring(L, 1), failure.c_str());
    if (!source) {
        lua_pushfstring(L, "no asset for module '%s'", lua_tostring(L, 1));
        return 1;
    }
    const std::string chunkName = "@" + name;
    if (luaL_loadbufferx(L, source->data(), source->size(), chunkName.c_str(), "t") != LUA_OK)
        return luaL_error(L, "error loading module '%s':\n\t%s", lua_tostring(L, 1), lua_tostring(L, -1));
    lua_pushlstring(L, name.data(), name.size());
    return 2;
}

int InstallAll(lua_State* L) {
    InstallBindings(L);
    return 0;
}

// An error outside any protected call: Lua aborts after this returns.
int Panic(lua_State* L) {
    const char* msg = lua_tostring(L, -1);
    Logger::LogError(std::string("unprotected Lua error: ") + (msg ? msg : "(not a string)"));
    return 0;
}

// Warnings (an error in a finaliser among them) go to the log, one line per warning; the
// control messages "@on"/"@off" are ignored.
void Warn(void* ud, const char* msg, int tocont) {
    auto* core = static_cast<EnvCore*>(ud);
    if (core->warning.empty() && !tocont && msg[0] == '@') return;
    core->warning += msg;
    if (tocont) return;
    Logger::LogError("Lua warning: " + core->warning);
    core->warning.clear();
}

}  // namespace

LuaEnv::LuaEnv(ScriptLimits limits) {
    core_ = std::make_shared<EnvCore>();
    core_->memoryLimit = limits.memoryBytes;
    core_->callTime = limits.callTime;
    lua_State* L = lua_newstate(detail::BudgetAlloc, core_.get());
    if (!L) {
        core_.reset();
        return;
    }
    lua_atpanic(L, Panic);
    lua_setwarnf(L, Warn, core_.get());
    core_->L = L;
    core_->self = core_;
    EnvCore* raw = core_.get();
    std::memcpy(lua_getextraspace(L), &raw, sizeof raw);
    // Before any coroutine exists: each new thread takes its creator's hook.
    detail::InstallCallHook(L);
    OpenSandbox();
    lua_pushcfunction(L, InstallAll);
    if (auto err = detail::ProtectedCall(L, 0, 0)) ReportScriptError("lua binding err : ", *err);
}

LuaEnv::~LuaEnv() { Dispose(); }

void LuaEnv::OpenSandbox() {
    lua_State* L = core_->L;
    const luaL_Reg libs[] = {{LUA_GNAME, luaopen_base},          {LUA_LOADLIBNAME, luaopen_package},
                             {LUA_COLIBNAME, luaopen_coroutine}, {LUA_TABLIBNAME, luaopen_table},
                             {LUA_STRLIBNAME, luaopen_string},   {LUA_MATHLIBNAME, luaopen_math},
                             {LUA_UTF8LIBNAME, luaopen_utf8},    {LUA_OSLIBNAME, luaopen_os},
                             {LUA_DBLIBNAME, luaopen_debug}};
    for (const luaL_Reg& lib : libs) {
        luaL_requiref(L, lib.name, lib.func, 1);
        lua_pop(L, 1);
    }
    lua_pushglobaltable(L);
    const int g = lua_gettop(L);
    Strip(L, g, {"dofile", "loadfile"});
    lua_pushcfunction(L, Print);
    lua_setfield(L, g, "print");
    lua_getfield(L, g, "load");
    lua_pushcclosure(L, TextOnlyLoad, 1);
    lua_setfield(L, g, "load");
    lua_getfield(L, g, "setmetatable");
    lua_pushcclosure(L, SetMetatableWithoutGc, 1);
    lua_setfield(L, g, "setmetatable");
    lua_getfield(L, g, "xpcall");
    lua_pushcclosure(L, GuardedXpcall, 1);
    lua_setfield(L, g, "xpcall");

    lua_getfield(L, g, "os");
    Strip(L, lua_gettop(L), {"execute", "exit", "getenv", "remove", "rename", "tmpname", "setlocale"});
    lua_pop(L, 1);

    // debug: only traceback; the rest reaches the registry and other functions' upvalues.
    lua_getfield(L, g, "debug");
    lua_createtable(L, 0, 1);
    lua_getfield(L, -2, "traceback");
    lua_setfield(L, -2, "traceback");
    lua_pushvalue(L, -1);
    lua_setfield(L, g, "debug");
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    lua_insert(L, -2);
    lua_setfield(L, -2, "debug");
    lua_pop(L, 2);

    lua_getfield(L, g, "package");
    const int pkg = lua_gettop(L);
    Strip(L, pkg, {"loadlib", "searchpath", "cpath"});
    lua_pushliteral(L, "");
    lua_setfield(L, pkg, "path");
    lua_getfield(L, pkg, "searchers");
    lua_rawgeti(L, -1, 1);  // the preload searcher
    lua_createtable(L, 4, 0);
    lua_insert(L, -2);
    lua_rawseti(L, -2, 1);
    lua_setfield(L, pkg, "searchers");
    lua_pop(L, 2);  // old searchers, package
    lua_pop(L, 1);  // globals
}

void LuaEnv::AddLoader(Loader loader) {
    if (!valid()) return;
    lua_State* L = core_->L;
    loaders_.push_back(std::move(loader));
    lua_getglobal(L, LUA_LOADLIBNAME);
    lua_getfield(L, -1, "searchers");
    lua_pushlightuserdata(L, &loaders_);
    lua_pushinteger(L, static_cast<lua_Integer>(loaders_.size() - 1));
    lua_pushcclosure(L, Searcher, 2);
    lua_rawseti(L, -2, static_cast<lua_Integer>(luaL_len(L, -2) + 1));
    lua_pop(L, 2);
}

void LuaEnv::AddBuildin(const char* name, Opener opener) {
    if (!valid()) return;
    lua_State* L = core_->L;
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
    lua_pushcfunction(L, opener);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

ScriptStatus LuaEnv::DoString(std::string_view code, std::string_view chunkName) {
    if (!valid()) return ScriptError{"no Lua environment", ""};
    lua_State* L = core_->L;
    const int top = lua_gettop(L);
    const std::string name(chunkName);
    if (luaL_loadbufferx(L, code.data(), code.size(), name.c_str(), "t") != LUA_OK) {
        ScriptError err = detail::PopError(L);
        lua_settop(L, top);
        return err;
    }
    ScriptStatus status = detail::ProtectedCall(L, 0, 0);
    lua_settop(L, top);
    return status;
}

LuaFunction LuaEnv::GetFunction(std::string_view path) const {
    if (!valid()) return {};
    lua_State* L = core_->L;
    const int top = lua_gettop(L);
    lua_pushglobaltable(L);
    std::size_t start = 0;
    while (lua_istable(L, -1)) {
        const std::size_t dot = path.find('.', start);
        const std::string_view part = path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    LuaFunction fn;
    if (lua_isfunction(L, -1)) fn = LuaFunction(LuaRef(L, -1));
    lua_settop(L, top);
    return fn;
}

void LuaEnv::Tick() {
    if (!valid()) return;
    for (int ref : core_->pendingUnrefs) luaL_unref(core_->L, LUA_REGISTRYINDEX, ref);
    core_->pendingUnrefs.clear();
}

// Only the bindings' own finalisers run here: scripts get none (SetMetatableWithoutGc).
void LuaEnv::FullGc() {
    if (valid()) lua_gc(core_->L, LUA_GCCOLLECT);
}

std::size_t LuaEnv::MemoryBytes() const { return valid() ? core_->memoryUsed : 0; }

double LuaEnv::MemoryKb() const {
    if (!valid()) return 0.0;
    return lua_gc(core_->L, LUA_GCCOUNT) + lua_gc(core_->L, LUA_GCCOUNTB) / 1024.0;
}

void LuaEnv::Dispose() {
    if (!core_) return;
    if (core_->L) {
        core_->closing = true;
        lua_close(core_->L);
        core_->L = nullptr;
    }
    core_.reset();
    loaders_.clear();
}

}  // namespace zintra::scripting
