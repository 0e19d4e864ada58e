/*
 * Runs one Lua file as a coroutine, resumed from a component's Update, and quits the world with an
 * exit code when it ends. ExecScriptsStarted begins the wait for a screen; then Load compiles the
 * file onto a Lua thread, and Step resumes it and reads from each yield how many frames to wait.
 * The Lua helpers queue input in an InputFeed or ask for a picture and then yield, so that the
 * world gets frames to handle it. Success, failure and a restart of the scripts all finish in End,
 * which lets go of the thread through Release.
 */
#include "src/client/dev/exec_driver.h"

#include <lua.hpp>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/assets/file_bytes.h"
#include "engine/core/component.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "src/client/dev/input_feed.h"
#include "src/client/screen_point.h"
#include "src/scripting/lua/lua_limits.h"
#include "src/scripting/lua_manager.h"

namespace zintra::client::dev {
namespace {

// The script's helpers: Lua around three native calls, so that every wait is a yield.
constexpr const char* kPrelude = R"lua(
function Wait(frames) coroutine.yield(frames or 1) end
function WaitUntil(condition, maxFrames)
    local frames = 0
    while not condition() do
        if maxFrames ~= nil and frames >= maxFrames then
            error('WaitUntil: still false after ' .. tostring(maxFrames) .. ' frames', 2)
        end
        coroutine.yield(1)
        frames = frames + 1
    end
    return frames
end
function Tap(path) __ExecTap(path) coroutine.yield(2) end
function Key(name) __ExecKey(name) coroutine.yield(2) end
function Screenshot(file) __ExecScreenshot(file) coroutine.yield(1) end
)lua";

// Case does not matter, and a single printable character stands for its own code in lower case:
// "A" gives 'a'. A name that fits nothing gives -1, which LuaKey turns into a script error.
int KeyCodeOf(std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "back" || name == "escape") return engine::KeyCode::Back;
    if (name == "space") return engine::KeyCode::Space;
    if (name.size() >= 2 && name[0] == 'f' && std::isdigit(static_cast<unsigned char>(name[1]))) {
        const int n = std::atoi(name.c_str() + 1);
        // Counts on the codes of F1 to F12 being consecutive: "f5" gives F1 + 4. A lone "f" has no
        // digit and goes on to the single characters, while "f13" ends at -1.
        if (n >= 1 && n <= 12) return engine::KeyCode::F1 + n - 1;
    }
    if (name.size() == 1 && std::isprint(static_cast<unsigned char>(name[0]))) return name[0];
    return -1;
}

}  // namespace

class ExecDriver final : public engine::Component {
public:
    ExecOptions options;
    int* exitCode = nullptr;
    InputFeed input;

    // Notes the roots that exist at the hand-over, so that AScreenIsUp can tell a screen of the
    // scripts from the launch's own objects.
    void ScriptsStarted() {
        phase_ = Phase::WaitingForScreen;
        for (std::size_t i = 0; i < world().rootCount(); ++i) launchRoots_.insert(world().GetRoot(i));
    }

    void Update() override {
        switch (phase_) {
            case Phase::WaitingForScripts:
            case Phase::Done: return;
            case Phase::WaitingForScreen:
                // This frame shows it; the script starts with the next one.
                if (AScreenIsUp()) phase_ = Phase::Starting;
                return;
            case Phase::Starting:
                // A failed Load has gone through End already, so the phase is Done and nothing is
                // left to do here.
                if (!Load()) return;
                phase_ = Phase::Running;
                Step();
                return;
            case Phase::Running:
                // Must come before Step, which uses env_ and thread_: both belong to the old
                // environment once it is replaced. Only the pointers are compared here, so the old
                // one is not touched.
                if (env_ != LuaManager::Instance()->GetLuaEnv()) {
                    End(1, "zintra: --exec: the scripts were restarted under the running file");
                    return;
                }
                // A wait of 3 counts 2, 1, 0 and resumes in the third Update after the yield; a
                // wait of 1 resumes in the next one.
                if (--waitFrames_ <= 0) Step();
                return;
        }
    }

    void OnDestroy() override { Release(); }

private:
    enum class Phase { WaitingForScripts, WaitingForScreen, Starting, Running, Done };

    bool AScreenIsUp() const {
        for (std::size_t i = 0; i < world().rootCount(); ++i) {
            const engine::SceneObject* root = world().GetRoot(i);
            // The canvas must be on the root itself; one further down does not count.
            if (!launchRoots_.count(root) && root->activeInHierarchy() && root->GetComponent<engine::Canvas>()) return true;
        }
        return false;
    }

    bool Load() {
        const auto text = engine::ReadFileBytes(options.file);
        if (!text) return End(1, "zintra: --exec: cannot read " + options.file);
        env_ = LuaManager::Instance()->GetLuaEnv();
        if (!env_) return End(1, "zintra: --exec: no script environment");
        lua_State* L = env_->L();
        // Each native helper carries this driver as its upvalue, which Self reads back. The
        // pointer is a bare one, so the helpers must not be called once the driver is destroyed.
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(L, &ExecDriver::LuaTap, 1);
        lua_setglobal(L, "__ExecTap");
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(L, &ExecDriver::LuaKey, 1);
        lua_setglobal(L, "__ExecKey");
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(L, &ExecDriver::LuaScreenshot, 1);
        lua_setglobal(L, "__ExecScreenshot");
        if (auto err = env_->DoString(kPrelude, "=exec prelude")) return End(1, err->message);
        const std::string chunk = "@" + options.file;
        // "t" accepts source text only, not precompiled chunks. The "@" before the name makes
        // Lua's messages show it as a file name.
        if (luaL_loadbufferx(L, reinterpret_cast<const char*>(text->data()), text->size(), chunk.c_str(), "t") != LUA_OK) {
            std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "cannot load the file";
            lua_pop(L, 1);
            return End(1, message);
        }
        // The stack of L goes from chunk to chunk, thread, chunk; the move takes the copy to the
        // new thread, the reference takes the thread, and the last pop removes the chunk, so L
        // ends as it began.
        thread_ = lua_newthread(L);
        lua_pushvalue(L, -2);
        lua_xmove(L, thread_, 1);
        // The registry reference keeps the thread from being garbage collected between frames;
        // Release gives it back.
        threadRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_pop(L, 1);
        return true;
    }

    void Step() {
        lua_State* L = env_->L();
        int results = 0;
        int status;
        {
            // A resume runs the script's code: the host's time limit covers it as any call.
            const scripting::HostCallScope call(thread_);
            status = lua_resume(thread_, L, 0, &results);
        }
        if (status == LUA_YIELD) {
            // Index -results is the first yielded value: yield(3) gives one result, read at -1.
            // Anything but an integer, 2.0 included, waits one frame.
            waitFrames_ = results > 0 && lua_isinteger(thread_, -results) ? static_cast<int>(lua_tointeger(thread_, -results)) : 1;
            if (waitFrames_ < 1) waitFrames_ = 1;
            lua_pop(thread_, results);
            return;
        }
        if (status == LUA_OK) {
            End(0, "");
            return;
        }
        const char* message = lua_tostring(thread_, -1);
        // After an error the thread's stack is not unwound, so the traceback can still be read
        // from it. The text is built on L and copied before it is popped.
        luaL_traceback(L, thread_, message ? message : "(error object is not a string)", 0);
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        End(1, text);
    }

    // The false it returns lets Load report and fail in one statement. An empty message prints
    // nothing, as when the script simply returns.
    bool End(int code, const std::string& message) {
        if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
        std::fflush(stderr);
        phase_ = Phase::Done;
        Release();
        if (exitCode) *exitCode = code;
        world().Quit();
        return false;
    }

    // Runs from End and again from OnDestroy; the second call finds env_ null and does nothing.
    // The reference is given back only if its environment is still the current one, since a
    // replaced one may be gone.
    void Release() {
        if (env_ && env_ == LuaManager::Instance()->GetLuaEnv() && threadRef_ != LUA_NOREF)
            luaL_unref(env_->L(), LUA_REGISTRYINDEX, threadRef_);
        threadRef_ = LUA_NOREF;
        thread_ = nullptr;
        env_ = nullptr;
    }

    static ExecDriver& Self(lua_State* L) { return *static_cast<ExecDriver*>(lua_touserdata(L, lua_upvalueindex(1))); }

    static int LuaTap(lua_State* L) {
        const std::string path = luaL_checkstring(L, 1);
        ExecDriver& self = Self(L);
        engine::SceneObject* object = self.world().Find(path);
        if (!object) return luaL_error(L, "Tap: no shown object at \"%s\"", path.c_str());
        // Only queues the press and the release. The prelude's Tap then yields two frames, one for
        // each event.
        self.input.Tap(ScreenCentreOf(*object));
        return 0;
    }

    static int LuaKey(lua_State* L) {
        const std::string name = luaL_checkstring(L, 1);
        const int code = KeyCodeOf(name);
        if (code < 0) return luaL_error(L, "Key: no key named \"%s\" (back, space, f1 to f12 or one character)", name.c_str());
        ExecDriver& self = Self(L);
        self.input.Key(code);
        return 0;
    }

    static int LuaScreenshot(lua_State* L) {
        const std::string file = luaL_checkstring(L, 1);
        ExecDriver& self = Self(L);
        if (!self.options.shoot) return luaL_error(L, "Screenshot: no frames are drawn in this run");
        self.options.shoot(file);
        return 0;
    }

    Phase phase_ = Phase::WaitingForScripts;
    std::set<const engine::SceneObject*> launchRoots_;
    scripting::LuaEnv* env_ = nullptr;
    lua_State* thread_ = nullptr;
    // LUA_NOREF means that no thread is held, which is how Release knows there is nothing to give
    // back.
    int threadRef_ = LUA_NOREF;
    int waitFrames_ = 0;
};

// The driver's object survives scene changes, so the script can go on across them. exitCode may be
// null; otherwise it must stay valid until the script has ended, because End writes through it.
ExecDriver* AttachExecDriver(engine::World& world, ExecOptions options, int* exitCode) {
    engine::SceneObject* object = world.CreateObject("ScriptExec");
    object->SetSurvivesSceneChange(true);
    auto* driver = object->AddComponent<ExecDriver>();
    driver->options = std::move(options);
    driver->exitCode = exitCode;
    driver->input.HookInto(world);
    return driver;
}

void ExecScriptsStarted(ExecDriver& driver) { driver.ScriptsStarted(); }

}  // namespace zintra::client::dev
