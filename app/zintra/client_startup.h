#pragma once
// The game client's start-up wiring, run once before the first frame: the desktop host plugin,
// the audio output (a real device, or the null one when headless), the round's sounds and
// vibrations to the audio manager and the platform, the build version for the log, and the UI
// hit test that the game's pointer queries answer from.
namespace zintra::client {

void InstallClientServices(bool headless);

// GameUtility's pointer queries answer with the elements under the pointer that the current
// event system sees, topmost first.
void InstallUiHitTest();

}  // namespace zintra::client
