/*
 * Creates the Lua environment, feeds it modules from the asset cache and turns application events
 * into calls on script globals. Init builds the environment, OnInit runs the common module and
 * attaches the updater, and StartGame sets the flag that lets scene, focus, quit and close events
 * through. Script text goes through SafeDoString, which reports errors and returns, so a failed
 * module does not stop the steps after it. Restart tears the environment down and rebuilds only as
 * far as OnInit.
 */
#include "src/scripting/lua_manager.h"

#include <algorithm>
#include <exception>

#include "engine/assets/asset.h"
#include "engine/core/world.h"
#include "src/common/logger.h"
#include "src/net/game_const.h"
#include "src/packages/abundle_manager.h"
#include "src/packages/asset_bundle_config.h"
#include "src/packages/asset_bundle_utility.h"
#include "src/scripting/lua/lua_json.h"
#include "src/scripting/lua_updater.h"
#include "src/services/event_utils.h"

namespace zintra {

std::string LuaManager::HotfixMainModule() { return std::string(GameConst::HOTFIX_MAIN_MODULE()); }

void LuaManager::Init() {
    AssetbundleName = AssetBundleUtility::AssetBundlePathToAssetBundleName(
                          std::string(AssetBundleConfig::PackagePathPrefix) + luaAssetbundleAssetName)
                          .value_or("");
    if (!flushEvents) flushEvents = [] { EventUtils::Flush(); };
    world().closeRequestHandler = [this](bool bySystem) { return OnCloseRequest(bySystem); };
    InitLuaEnv();
}

bool LuaManager::OnCloseRequest(bool bySystem) {
    if (!luaEnv || !HasGameStart) return false;
    auto handler = luaEnv->Get<bool(bool)>("GameMain.OnApplicationCloseRequest");
    if (!handler) return false;
    // The script's answer arrives through this out parameter; the return value carries the error.
    bool keepOpen = false;
    if (scripting::ScriptStatus failed = handler(keepOpen, bySystem)) {
        // A script that cannot answer must not keep the player from closing the game.
        Logger::LogError(std::string(kBindingLayerName) + " exception : " + failed->message);
        return false;
    }
    return keepOpen;
}

scripting::ScriptLimits LuaManager::DefaultScriptLimits() {
    return {.memoryBytes = static_cast<std::size_t>(GameConst::SCRIPT_MEMORY_LIMIT()), .callTime = kScriptCallBudget};
}

void LuaManager::InitLuaEnv() {
    luaEnv = std::make_unique<scripting::LuaEnv>(scriptLimits);
    // Events stay blocked in a fresh environment until StartGame runs in it.
    HasGameStart = false;
    if (!luaEnv->valid()) {
        luaEnv.reset();
        Logger::LogError("InitLuaEnv null!!!");
        return;
    }
    luaEnv->AddLoader([this](std::string& filepath) { return CustomLoader(filepath); });
    luaEnv->AddBuildin("rapidjson", scripting::OpenRapidJson);
}

void LuaManager::OnInit() {
    if (!luaEnv) return;
    LoadScript(commonMainScriptName);
    luaUpdater = GetComponent<LuaUpdater>();
    if (!luaUpdater) luaUpdater = sceneObject().AddComponent<LuaUpdater>();
    luaUpdater->OnInit(luaEnv.get());
}

void LuaManager::LoadScript(const std::string& scriptName) { SafeDoString("require('" + scriptName + "')"); }

void LuaManager::ReloadScript(const std::string& scriptName) {
    // require returns the value kept in package.loaded without running the file again, so the
    // entry is cleared first.
    SafeDoString("package.loaded['" + scriptName + "'] = nil");
    LoadScript(scriptName);
}

void LuaManager::SafeDoString(const std::string& scriptContent) {
    if (!luaEnv) return;
    if (auto err = luaEnv->DoString(scriptContent, "chunk"))
        scripting::ReportScriptErrorText(std::string(kBindingLayerName) + " exception : " + err->message + "\n " + err->traceback);
}

void LuaManager::StartHotfix(bool restart) {
    if (!luaEnv) return;
    if (restart) {
        // Stop comes before the reload, while HotfixMain is still the module that was started.
        StopHotfix();
        ReloadScript(HotfixMainModule());
    } else {
        LoadScript(HotfixMainModule());
    }
    SafeDoString("HotfixMain.Start()");
}

void LuaManager::StopHotfix() { SafeDoString("HotfixMain.Stop()"); }

void LuaManager::StartGame() {
    if (!luaEnv) return;
    LoadScript(gameMainScriptName);
    SafeDoString("GameMain.Start()");
    // Set even when the module or its Start failed, since SafeDoString swallows the error.
    HasGameStart = true;
}

// Neither the hotfix nor the game is started again here; that takes calls to StartHotfix and
// StartGame afterwards.
void LuaManager::Restart() {
    StopHotfix();
    Dispose();
    InitLuaEnv();
    OnInit();
}

void LuaManager::Dispose() {
    try {
        // The updater is told first, while the environment its callables came from still exists.
        if (luaUpdater) luaUpdater->OnDispose();
        if (luaEnv) luaEnv->Dispose();
    } catch (const std::exception& e) {
        scripting::ReportScriptErrorText(std::string(kBindingLayerName) + " exception : " + e.what() + "\n ");
    }
    // Outside the try, so the environment is released even when a step above throws.
    luaEnv.reset();
}

std::optional<std::string> LuaManager::CustomLoader(std::string& filepath) {
    // For example, Common.Main becomes Common/Main.lua and is looked up as
    // Lua/Common/Main.lua.bytes. The caller's string stays rewritten even when the lookup fails.
    std::replace(filepath.begin(), filepath.end(), '.', '/');
    filepath += ".lua";
    const std::string assetPath = std::string(luaAssetbundleAssetName) + "/" + filepath + ".bytes";
    ABundleManager* packages = ABundleManager::Instance();
    std::optional<std::string> bundle, asset;
    if (!packages->MapAssetPath(assetPath, bundle, asset)) {
        Logger::LogError("MapAssetPath failed : " + assetPath);
        return std::nullopt;
    }
    const CachedAsset* cached = packages->GetAssetCache(assetPath);
    const auto* text = cached ? dynamic_cast<const engine::TextAsset*>(cached->asset.get()) : nullptr;
    if (!text || text->destroyed) {
        Logger::LogError("Load lua script failed : " + assetPath + ", You should preload lua assetbundle first!!!");
        return std::nullopt;
    }
    return text->text();
}

void LuaManager::Update() {
    if (luaEnv) {
        luaEnv->Tick();
        // A full collection runs when the frame count divides by 100, as at 100 and 200, after
        // that frame's Tick.
        if (world().time.frameCount % kFullGcInterval == 0) luaEnv->FullGc();
    }
    if (world().input.GetKeyUp(kBackKey)) ShowExitNotice();
}

void LuaManager::ShowExitNotice() {
    if (!showExitNotice) {
        Logger::Log("back key: no notice dialog installed");
        return;
    }
    ExitNotice notice;
    // Captures nothing and looks the world up when called, so the notice may outlive this object.
    notice.onExit = [] {
        if (engine::World* w = engine::World::Current()) w->Quit();
    };
    showExitNotice(notice);
}

void LuaManager::OnSceneLoaded(const char* /*sceneName*/) {
    if (luaEnv && HasGameStart) SafeDoString("GameMain.OnLevelWasLoaded()");
}

void LuaManager::OnApplicationQuit() {
    if (luaEnv && HasGameStart) SafeDoString("GameMain.OnApplicationQuit()");
}

void LuaManager::OnApplicationFocus(bool focused) {
    // SafeDoString itself returns when there is no environment, so a focus loss still flushes
    // events then.
    if (!HasGameStart) return;
    if (focused) {
        SafeDoString("GameMain.OnApplicationEnter()");
    } else {
        SafeDoString("GameMain.OnApplicationLeave()");
        if (flushEvents) flushEvents();
    }
}

void LuaManager::OnDestroy() {
    // The handler captures this, so it is removed before the object goes away.
    world().closeRequestHandler = nullptr;
    Dispose();
    ComponentSingleton<LuaManager>::OnDestroy();
}

}  // namespace zintra
