#pragma once
// Connects the round's sound and vibration calls to the audio manager and the platform bridge.
// The round itself only records them, so that headless tools and the verifier stay free of
// devices; the game installs these at start-up.

namespace zintra {

void InstallRoundBackends();
void RemoveRoundBackends();

}  // namespace zintra
