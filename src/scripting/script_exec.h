#pragma once
// Running the scripts from a program: the start sequence over the streaming folder's Lua package
// and `zintra --exec FILE.lua`, which runs one file in the script environment of a running game.
#include <string>

#include "engine/core/task.h"
#include "engine/core/world.h"

namespace zintra::scripting {

// The script start sequence: waits for `packagesReady` (the package manager's start-up), starts
// LuaManager, marks the Lua package resident and loads it into the asset cache, then OnInit(),
// StartHotfix(false) and StartGame(). Returns false (reported) when the Lua package could not be
// loaded; the host is started regardless, so scripts see the failure in their own requires.
engine::Task StartScriptsFromPackage(engine::TaskHandle packagesReady, bool* packageLoaded = nullptr);

// Runs the file at `path` in LuaManager's environment as a chunk named after the file. 0 when it
// ran; 1 when it could not be read or raised an error, with the error and traceback written to
// standard error.
int RunExecFile(const std::string& path);

// Starts, on a new object of `world`, the script start sequence and then RunExecFile(path); the
// exit code goes to *exitCode and the world is asked to quit.
void StartExec(engine::World& world, engine::TaskHandle packagesReady, std::string path, int* exitCode);

}  // namespace zintra::scripting
