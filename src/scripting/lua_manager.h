#pragma once
// LuaManager: owns the one script environment, loads the scripts from the package cache, starts
// the three entry modules ("Common.Main", the hotfix module, "GameMain") and forwards the
// application's events to the scripts once the game has started. A component singleton on the
// persistent "Boot" object; exposed to scripts as LuaManager.Instance.
//
// Start sequence (the launch drives it): Instance()->Startup(); load the Lua package into the
// asset cache; OnInit(); StartHotfix(false); StartGame(). Every script error is reported through
// Logger::LogError and swallowed. Main thread only.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "src/common/component_singleton.h"
#include "src/scripting/lua/lua_env.h"

namespace zintra {

class LuaUpdater;

// The back key's exit confirmation, shown through the notice dialog by whoever installs it.
struct ExitNotice {
    std::string title = "Oops!";
    std::string content = "Are you sure you want to exit !";
    std::string cancelText = "Cancel";  // closes the notice, nothing else
    std::string exitText = "Exit";      // quits the application
    std::function<void()> onExit;
};

class LuaManager final : public ComponentSingleton<LuaManager> {
public:
    static constexpr const char* luaAssetbundleAssetName = "Lua";
    static constexpr const char* luaScriptsFolder = "LuaScripts";
    static constexpr const char* commonMainScriptName = "Common.Main";
    static constexpr const char* gameMainScriptName = "GameMain";
    // Prefix of SafeDoString's reports.
    static constexpr const char* kBindingLayerName = "ZintraLua";
    static constexpr int kFullGcInterval = 100;  // frames
    static constexpr int kBackKey = 27;

    // How long one call from the host into the scripts may run on the main thread before it is
    // stopped with an error: the longest legitimate one, requiring every game module at start,
    // takes tens of milliseconds, and a main thread that answers no input for 5 s gets the
    // application killed by Android ("not responding"), so the game must be back before that.
    // ScriptLimits' default, so that an environment made without limits keeps to it too.
    static constexpr std::chrono::milliseconds kScriptCallBudget = scripting::ScriptLimits{}.callTime;
    // The script environment's memory (a build setting) and kScriptCallBudget.
    static scripting::ScriptLimits DefaultScriptLimits();
    // What the next InitLuaEnv gives the environment; tests shorten it.
    static inline scripting::ScriptLimits scriptLimits = DefaultScriptLimits();

    // The hotfix module ("<Name>.HotfixMain"), a build setting.
    static std::string HotfixMainModule();

    std::unique_ptr<scripting::LuaEnv> luaEnv;
    LuaUpdater* luaUpdater = nullptr;
    bool HasGameStart = false;
    std::string AssetbundleName;

    // Shows the two-button notice for the back key. The notice dialog belongs to the launch
    // code, which installs this; without it the back key is logged and ignored.
    static inline std::function<void(const ExitNotice&)> showExitNotice;
    // Called after the scripts heard of a focus loss: the analytics flush (EventUtils::Flush).
    std::function<void()> flushEvents;

    void Init() override;
    void InitLuaEnv();
    scripting::LuaEnv* GetLuaEnv() const { return luaEnv.get(); }
    void OnInit();
    void LoadScript(const std::string& scriptName);
    void ReloadScript(const std::string& scriptName);
    void SafeDoString(const std::string& scriptContent);
    void StartHotfix(bool restart);
    void StopHotfix();
    void StartGame();
    void Restart();
    void Dispose() override;

    // The module loader: rewrites `filepath` to "A/B.lua" and returns the cached text asset
    // "Lua/A/B.lua.bytes", or nothing (reported) when it is not mapped or not cached.
    std::optional<std::string> CustomLoader(std::string& filepath);

    void Update() override;
    void OnSceneLoaded(const char* sceneName) override;
    void OnApplicationQuit() override;
    void OnApplicationFocus(bool focused) override;
    void OnDestroy() override;

    // A close asked for once the game has started: "GameMain.OnApplicationCloseRequest(bySystem)"
    // returns true when the scripts take the close over (they ask the player, or with bySystem
    // wind down without asking, then quit themselves); false, no such function or an error
    // closes at once.
    bool OnCloseRequest(bool bySystem);

private:
    void ShowExitNotice();
};

}  // namespace zintra
