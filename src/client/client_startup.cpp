/*
 * Wires the client's platform services to the game and starts its packages. InstallClientServices
 * picks real or headless variants of the URL and audio services and registers the rest; its last
 * steps include the hit test from InstallUiHitTest. StartPackages is separate and records its
 * outcome in two file-level variables, which PackagesStarted and PackagesStartTask read back.
 */
#include "src/client/client_startup.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/core/folders.h"
#include "engine/core/log.h"
#include "engine/layout/component_registry.h"
#include "engine/ui/event_system.h"
#include "src/utils/game_utility.h"
#include "src/utils/url_opener.h"
#include "src/common/logger.h"
#include "src/images/image_load_manager.h"
#include "src/launch/request_context_wiring.h"
#include "src/launch/round_backends.h"
#include "src/packages/abundle_manager.h"
#include "src/packages/asset_bundle_config.h"
#include "src/net/game_const.h"
#include "src/platform/desktop_host.h"
#include "src/widgets/widget_components.h"

namespace zintra::client {

namespace {

// A headless client has nobody to show a browser or a mail client to: the URL is logged instead.
bool NotOpenedHeadless(const std::string& url) {
    engine::LogInfo("zintra: headless, not opening " + url);
    return true;
}

}  // namespace

void InstallClientServices(bool headless) {
    engine::DesktopHostPlugin::Options host;
    // Without headless the option keeps its default. The URL opener is a second route to a
    // browser, so it needs its own replacement below.
    if (headless) host.openUrl = NotOpenedHeadless;
    InstallDesktopHost(std::move(host));
    UrlOpener::SetHandler(headless ? UrlOpener::Handler(NotOpenedHeadless) : UrlOpener::Handler());
    engine::SetAudioOutput(
        engine::OpenAudioOutput(headless ? engine::AudioOutputMode::Null : engine::AudioOutputMode::Device));
    InstallRoundBackends();
    InstallRequestContext();
    Logger::DEBUG_BUILD_VER = std::string(GameConst::DEBUG_BUILD_VER());
    InstallUiHitTest();
    ImageLoadManager::InstallAsUrlSpriteLoader();
    RegisterWidgetComponents(engine::ComponentRegistry::Shared());
}

namespace {
// True means that packages were found and their start-up began, not that it has finished; code
// that loads from them must wait on the task.
bool packagesStarted = false;
engine::TaskHandle packagesStartTask;
}  // namespace

bool PackagesStarted() { return packagesStarted; }
engine::TaskHandle PackagesStartTask() { return packagesStartTask; }

engine::TaskHandle StartPackages() {
    // Both values are reset first, so a repeated call that finds no packages does not leave the
    // state of an earlier one behind.
    packagesStarted = false;
    packagesStartTask = {};
    const std::filesystem::path manifest = engine::AppFolders().streaming / AssetBundleConfig::AssetBundlesFolderName /
                                           ABundleManager::ManifestBundleName;
    // With the error code, a failed file check returns false instead of throwing, and the client
    // carries on as if there were no packages.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(manifest, ec)) {
        engine::LogInfo("zintra: no packages in " + engine::AppFolders().streaming.string() +
                        " (build them with zintra-pack); packaged sounds stay silent");
        return {};
    }
    ABundleManager* packages = ABundleManager::Instance();
    packagesStarted = true;
    packagesStartTask = packages->StartTask(packages->Initialize());
    return packagesStartTask;
}

void InstallUiHitTest() {
    GameUtility::SetUiHitTest([](engine::Vec2 screen) {
        std::vector<engine::SceneObject*> hits;
        // The event system is looked up at each query rather than captured, so the handler follows
        // whichever one is current. With none, the answer is an empty list.
        if (engine::EventSystem* events = engine::EventSystem::current())
            for (const engine::RaycastResult& r : events->RaycastAll(screen)) hits.push_back(r.sceneObject);
        return hits;
    });
}

}  // namespace zintra::client
