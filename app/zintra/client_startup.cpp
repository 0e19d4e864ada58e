/*
 * Puts the process-wide services in place that the client's scenes rely on; headless changes only
 * the choice of audio output.
 */
#include "app/zintra/client_startup.h"

#include <string>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/ui/event_system.h"
#include "src/common/game_utility.h"
#include "src/common/logger.h"
#include "src/launch/round_backends.h"
#include "src/net/game_const.h"
#include "src/platform/desktop_host.h"

namespace zintra::client {

void InstallClientServices(bool headless) {
    InstallDesktopHost();
    engine::SetAudioOutput(
        engine::OpenAudioOutput(headless ? engine::AudioOutputMode::Null : engine::AudioOutputMode::Device));
    InstallRoundBackends();
    Logger::DEBUG_BUILD_VER = std::string(GameConst::DEBUG_BUILD_VER());
    InstallUiHitTest();
}

void InstallUiHitTest() {
    GameUtility::SetUiHitTest([](engine::Vec2 screen) {
        std::vector<engine::SceneObject*> hits;
        // Looked up on every query, since main installs this before it creates the event system;
        // while there is none, the answer is an empty list.
        if (engine::EventSystem* events = engine::EventSystem::current())
            for (const engine::RaycastResult& r : events->RaycastAll(screen)) hits.push_back(r.sceneObject);
        return hits;
    });
}

}  // namespace zintra::client
