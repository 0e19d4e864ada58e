#pragma once
// The game client's start-up wiring, run once before the first frame: the desktop host plugin and
// the URL opener (which only log a URL when headless), the audio output (a real device, or the
// null one when headless), the round's sounds and vibrations to the audio manager and the
// platform, the build version for the log, and the UI hit test that the game's pointer queries
// answer from.
#include "engine/core/task.h"

namespace zintra::client {

void InstallClientServices(bool headless);

// Starts the package manager on the packages in the streaming folder, when there are any, so
// that sounds and other packaged assets load; without them the game runs on what it generates.
// Needs the running world. The handle of the manager's start-up task, empty without packages.
engine::TaskHandle StartPackages();

// Whether StartPackages found packages, and the task to wait on before loading from them.
bool PackagesStarted();
engine::TaskHandle PackagesStartTask();

// GameUtility's pointer queries answer with the elements under the pointer that the current
// event system sees, topmost first.
void InstallUiHitTest();

}  // namespace zintra::client
