/*
 * Brings the game up as a single coroutine: Start launches LaunchTask, which awaits one step after
 * another until the scripts run. The steps talk to each other through members and singletons, so
 * their order matters: the package manager serves the layouts and the shipped version file, the
 * version step fills channelName for the channel step, and the notice dialog is bound before the
 * update check may ask a question. The steps defined here return no failure to LaunchTask; a
 * missing layout leaves a null pointer, and the launch goes on.
 */
#include "src/launch/game_launch.h"

#include <utility>

#include "engine/core/world.h"
#include "engine/host/advertising_id.h"
#include "engine/layout/layout_loader.h"
#include "engine/prefs/preference_store.h"
#include "src/audio/audio_manager.h"
#include "src/utils/game_utility.h"
#include "src/common/logger.h"
#include "src/platform/channel/channel_manager.h"
#include "src/launch/notice_tip_prompts.h"
#include "src/launch/res_config_const.h"
#include "src/launch/ui_launcher.h"
#include "src/launch/ui_notice_tip.h"
#include "src/net/api.h"
#include "src/packages/abundle_manager.h"
#include "src/packages/asset_bundle_utility.h"
#include "src/platform/android_ext.h"
#include "src/services/apps_flyer_tool.h"
#include "src/services/bugly_tool.h"
#include "src/services/firebase_tool.h"
#include "src/scripting/lua_manager.h"
#include "src/scripting/script_exec.h"
#include "src/services/one_signal_tool.h"
#include "src/update/upgrade_manager.h"

namespace zintra {

namespace {

// Loads one layout template through the package manager; null when the map does not list it
// or its package holds no layout under that path.
engine::Task LoadTemplate(const char* assetPath, std::shared_ptr<const engine::LayoutTemplate>& out) {
    // Cleared first, so a return without a loader leaves the caller with null and not with an
    // earlier template.
    out = nullptr;
    AssetAsyncLoader* loader = ABundleManager::Instance()->LoadAssetAsync(assetPath, engine::AssetType::Layout, false);
    if (!loader) co_return;
    co_await engine::WaitFor{*loader};
    // The cast also yields null for an asset that is not a layout. out takes its own share of the
    // asset before the loader is disposed of.
    out = std::dynamic_pointer_cast<const engine::LayoutTemplate>(loader->asset);
    loader->Dispose();
    if (!out) Logger::LogError("GameLaunch: no layout template at {0}", assetPath);
}

std::string InstalledVersionConfigPath() {
    return AssetBundleUtility::GetPersistentDataPath(ResConfigConst::VersionConfig_FileName);
}

// The updater's status texts go to the launch view, whichever object the updater sits on; the
// store page opens through UrlOpener (the updater's default), which a headless run replaces.
UpgradeManager::Hooks UpdaterHooks() {
    UpgradeManager::Hooks hooks;
    // Looks the view up on each call instead of capturing it, so a status that comes without a
    // view is dropped.
    hooks.onStatus = [](const std::string& status) {
        if (UILauncher::mInstance) UILauncher::mInstance->SetSatus(status);
    };
    return hooks;
}

// Copies the three version values only. The channel's name takes another way, through channelName
// to InitChannel.
void SetChannelVersions(const VersionConfig& config) {
    ChannelManager* channels = ChannelManager::Instance();
    channels->buildVersion = config.build;
    channels->serverVersion = config.server;
    channels->appVersion = config.app;
}

}  // namespace

GameLaunch::GameLaunch() = default;
GameLaunch::~GameLaunch() = default;

// Takes back what the launch set outside this object. framesFollowWork is reset here only if the
// launch was cut short, because LaunchTask resets it at its end.
void GameLaunch::OnDestroy() {
    if (!launchFinished_) world().framesFollowWork = false;
    // UpdatePrompts was given a bare pointer to the object prompts_ owns, so it must be withdrawn
    // before that member is destroyed. The address check keeps prompts that someone else installed
    // later.
    if (prompts_ && &UpdatePrompts::Current() == prompts_.get()) UpdatePrompts::Install(nullptr);
    // prompts_ also marks that InstallExitNotice ran, since both happen in the same step.
    if (prompts_) LuaManager::showExitNotice = nullptr;
}

void GameLaunch::Awake() {
    sceneObject().root()->SetSurvivesSceneChange(true);
    AppsFlyerTool::Instance()->Startup();
    world().time.targetFrameRate = 60;
    // The answer may come at any later frame, or never; it is stored whenever it comes.
    engine::RequestAdvertisingIdentifierAsync([](const std::string& advertisingId, bool, const std::string& error) {
        // Captures nothing of this component: the key is static and the store is shared, so an
        // answer arriving after the component's end touches no dead object.
        if (!error.empty()) {
            Logger::LogError("GameLaunch: no advertising identifier: {0}", error);
            return;
        }
        Logger::Log("idfa:" + advertisingId);
        engine::PreferenceStore::Shared().SetString(IdfaPreferenceKey, advertisingId);
    });
}

void GameLaunch::Start() {
    // Its steps mostly wait for work on other threads (files, the package manager, the update
    // check's answer, the downloads): each goes on as soon as that work is done, not a frame later.
    world().framesFollowWork = true;
    StartTask(LaunchTask());
}

engine::Task GameLaunch::LaunchTask() {
    co_await StartTask(InitNative());                                          // 1
    ABundleManager* packages = ABundleManager::Instance();
    // Runs as a task of the package manager, not of this component. The layouts and the shipped
    // version file are requested from it, so no later step may move ahead of this one.
    co_await packages->StartTask(packages->Initialize());                      // 2
    co_await engine::NextFrame{};                                              // 3
    co_await StartTask(InitLaunchTemplate());                                  // 4
    co_await StartTask(InitAppVersion());                                      // 5
    // Needs the channelName that InitAppVersion has just stored.
    co_await StartTask(InitChannel());                                         // 6
    co_await StartTask(InitSDK());                                             // 7
    co_await engine::NextFrame{};                                              // 8
    // Must come before CheckUpdate, which would otherwise run without the dialog's prompts
    // installed.
    co_await StartTask(InitNoticeTipTemplate());                               // 9
    API::Instance()->Startup();                                                // 10
    co_await StartTask(CheckUpdate());
    // Destroys the updater component, not the scene object it sits on, so the launch view stays
    // for the progress set below. The pointer is cleared because the member outlives the
    // component.
    if (updater) world().Destroy(updater);                                     // 11
    updater = nullptr;
    // Binding the view set the target to 0.2. At 0.01 per frame the bar needs about ten more
    // frames to reach 0.3.
    if (UILauncher::mInstance) UILauncher::mInstance->SetValue(0.3f);
    co_await engine::NextFrame{};
    AudioManager::Instance()->Startup();                                       // 12
    LuaManager::Instance()->Startup();
    if (onScriptsStarting) onScriptsStarting();
    co_await StartTask(StartGameInLua());
    // Set before onGameStarted, so that the callback already sees isLaunchFinished() return true.
    // From here on OnDestroy leaves framesFollowWork alone.
    launchFinished_ = true;                                                    // 13
    // The scripts own the frames from here: one per frame time.
    world().framesFollowWork = false;
    if (onGameStarted) onGameStarted();
}

// Nothing is waited for here; co_return alone makes the method a coroutine, so that LaunchTask can
// await it like the longer steps. InitChannel and InitSDK do the same.
engine::Task GameLaunch::InitNative() {
    AndroidExt::Instance()->Startup();
    co_return;
}

engine::SceneObject* GameLaunch::InstantiateSceneObject(const engine::LayoutTemplate& layout) {
    engine::SceneObject* layer = sceneObject().Find(ResConfigConst::LaunchLayer_Path);
    if (!layer) {
        Logger::LogError("GameLaunch: the launch object has no {0}", ResConfigConst::LaunchLayer_Path);
        return nullptr;
    }
    engine::LayoutLoader loader(nullptr);
    engine::LayoutResult made = loader.Instantiate(layout, world(), layer);
    if (!made) {
        Logger::LogError("GameLaunch: {0}", made.error);
        return nullptr;
    }
    made.root->SetName(layout.name);
    return made.root;
}

engine::Task GameLaunch::InitLaunchTemplate() {
    co_await StartTask(LoadTemplate(ResConfigConst::Launch_TemplatePath, launchTemplate));
    if (!launchTemplate) co_return;
    engine::SceneObject* view = InstantiateSceneObject(*launchTemplate);
    if (!view) co_return;
    // The component has to be told its root although it sits on it: this call finds the bar and
    // the label and sets the first target.
    view->AddComponent<UILauncher>()->UISceneObject(view);
    updater = view->AddComponent<UpgradeManager>(UpdaterHooks());
    // Reached only once the view is built. After either early return above, the placeholder stays
    // on the screen.
    if (engine::SceneObject* placeholder = sceneObject().Find(std::string(ResConfigConst::LaunchLayer_Path) + "/Launch"))
        world().Destroy(placeholder);
}

// shipped holds the defaults from the first line on and is replaced only by a successful parse, so
// no requester, an empty text and a malformed one all end with the defaults.
engine::Task GameLaunch::ReadShippedVersionConfig(VersionConfig& shipped) {
    shipped = VersionConfig{};
    EngineWebAssetRequester* requester =
        ABundleManager::Instance()->RequestAssetFileAsync(ResConfigConst::VersionConfig_FileName, true);
    if (!requester) co_return;
    co_await engine::WaitFor{*requester};
    // Copied into a local, so that nothing below needs the requester once it is disposed of.
    const std::string text = requester->text();
    requester->Dispose();
    if (text.empty()) co_return;
    if (auto parsed = VersionConfig::Parse(text))
        shipped = *parsed;
    else
        Logger::LogError("GameLaunch: the shipped {0} is malformed; the defaults hold", ResConfigConst::VersionConfig_FileName);
}

// Initialize ran in step 2 on the content that InitAppVersion has since deleted. Cleanup is
// awaited to its end before the manager starts again on what is left.
engine::Task GameLaunch::RestartPackages() {
    ABundleManager* packages = ABundleManager::Instance();
    co_await packages->StartTask(packages->Cleanup());
    co_await packages->StartTask(packages->Initialize());
}

// Compares the build of the installed configuration with that of the shipped one and wipes the
// downloaded content when the installed one is lower. With shipped build 12 and installed build
// 10, the folder is emptied, the shipped file is written and the packages restart; with installed
// build 12 or 13 everything stays.
engine::Task GameLaunch::InitAppVersion() {
    VersionConfig shipped;
    // The task writes through a reference to this local. That holds because this coroutine stays
    // suspended, with its locals alive, until the task ends.
    co_await StartTask(ReadShippedVersionConfig(shipped));

    const std::string installedPath = InstalledVersionConfigPath();
    // Starting from the shipped values makes a missing or malformed installed file compare as
    // equal below, so it is rewritten but does not cause a wipe.
    VersionConfig installed = shipped;
    const std::optional<std::string> installedText = GameUtility::SafeReadAllText(installedPath);
    std::optional<VersionConfig> parsed = installedText ? VersionConfig::Parse(*installedText) : std::nullopt;
    if (installedText && !parsed)
        Logger::LogError("GameLaunch: the installed {0} is malformed; it is rewritten from the shipped one",
                         ResConfigConst::VersionConfig_FileName);
    if (!parsed) {
        GameUtility::SafeWriteAllText(installedPath, shipped.ToText());
    } else {
        installed = *parsed;
        Logger::Log("版本_persistent:build:" + std::to_string(installed.build) + "_server:" +
                    std::to_string(installed.server) + "_app:" + installed.app);
    }
    // Holds for the usual case; the stale case below replaces these versions with the shipped
    // ones.
    SetChannelVersions(installed);
    channelName = installed.channel;

    if (installed.build < shipped.build) {
        // A newer application over older downloaded content: the downloads are stale. The
        // channel name for this run stays the installed one.
        SetChannelVersions(shipped);
        // Delete first, then write: the installed configuration lies in this same folder, and the
        // other order would remove the file just written.
        GameUtility::SafeDeleteDir(AssetBundleUtility::GetPersistentDataPath());
        GameUtility::SafeWriteAllText(installedPath, shipped.ToText());
        co_await StartTask(RestartPackages());
    }
}

engine::Task GameLaunch::InitChannel() {
    std::string error;
    // A channel that fails to initialise is reported and the launch continues with the next step.
    if (!ChannelManager::Instance()->Init(channelName, error)) Logger::LogError("GameLaunch: {0}", error);
    co_return;
}

engine::Task GameLaunch::InitSDK() {
    BuglyTool::Init();
    OneSignalTool::Init();
    FirebaseTool::Init();
    co_return;
}

// Either early return leaves prompts_ null. Then neither the update prompts nor the exit notice is
// installed, and OnDestroy has nothing to withdraw.
engine::Task GameLaunch::InitNoticeTipTemplate() {
    co_await StartTask(LoadTemplate(ResConfigConst::NoticeTip_TemplatePath, noticeTipTemplate));
    if (!noticeTipTemplate) co_return;
    engine::SceneObject* notice = InstantiateSceneObject(*noticeTipTemplate);
    if (!notice) co_return;
    // The root is bound before the prompts are installed, because UINoticeTip refuses to show a
    // notice without one.
    UINoticeTip::Instance()->UISceneObject(notice);
    prompts_ = std::make_unique<NoticeTipPrompts>();
    UpdatePrompts::Install(prompts_.get());
    InstallExitNotice();
}

engine::Task GameLaunch::CheckUpdate() {
    // Without the launch view the check still runs, on this object: a content update is what
    // can mend content that lacks the view.
    if (!updater) updater = sceneObject().AddComponent<UpgradeManager>(UpdaterHooks());
    co_await updater->StartTask(updater->StartCheckUpdate());
}

engine::Task GameLaunch::StartGameInLua() {
    // LuaManager's start-up, the Lua package made resident and cached, then OnInit,
    // StartHotfix(false) and StartGame; the package manager is up since step 2.
    co_await StartTask(scripting::StartScriptsFromPackage({}));
}

}  // namespace zintra
