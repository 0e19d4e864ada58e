/*
 * Hands RoundFx two functions that look up their target on each call, and detaches them again by
 * setting empty ones in their place.
 */
#include "src/launch/round_backends.h"

#include <string_view>

#include "src/audio/audio_manager.h"
#include "src/platform/platform.h"
#include "src/round/scene/round_fx.h"

namespace zintra {

void InstallRoundBackends() {
    RoundFx::SetSoundBackend([](std::string_view name) { AudioManager::Instance()->PlaySound(name); });
    RoundFx::SetVibrationBackend([](int kind) { Platform::StartVibrate(kind); });
}

void RemoveRoundBackends() {
    RoundFx::SetSoundBackend({});
    RoundFx::SetVibrationBackend({});
}

}  // namespace zintra
