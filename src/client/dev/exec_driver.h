#pragma once
// zintra --exec FILE.lua (development clients): FILE runs as a coroutine in the game's script
// environment, from the first frame after the game's first screen is shown (the first object
// the scripts built after the hand-over that is up), one step a frame, with
//   Wait(frames)                 the next step that many frames later (default 1)
//   WaitUntil(f [, maxFrames])   a step a frame until f() is true; an error after maxFrames
//   Tap(path)                    a press and a release at the centre of the shown object at
//                                path ("Lobby/PlayButton"), through the pointer events a finger
//                                makes; returns once the release was handled
//   Key(name)                    a key pressed and released ("back", "space", "f1", "a" ...)
//   Screenshot(file.png)         the frame as drawn, saved once it is
// The run ends with the script: exit 0 when it returns, 1 when it fails (its error and traceback
// on standard error), as a reload of the scripts ends it too.
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/world.h"

namespace zintra::client::dev {

struct ExecOptions {
    std::string file;
    std::function<void(const std::filesystem::path&)> shoot;  // saves the next drawn frame
};

class ExecDriver;

// Attaches the driver; *exitCode is set (0 or 1) when the script ended, and the world quits.
ExecDriver* AttachExecDriver(engine::World& world, ExecOptions options, int* exitCode);
// Called once the launch handed over to the scripts.
void ExecScriptsStarted(ExecDriver& driver);

}  // namespace zintra::client::dev
