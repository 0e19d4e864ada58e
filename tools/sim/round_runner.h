#pragma once
// Runs one round headless at a fixed step from a scenario and reports what happened as one JSON
// object. The same scenario always gives the same text, byte for byte.
//
// Times in a scenario are seconds of the simulation clock (frames × step). It keeps running
// while the game's time scale is 0, so a paused round can be resumed by a later input.
#include <string>

#include "tools/sim/scenario.h"

namespace zintra::sim {

// The report in `report`, and in `gameVideo` (when given) the record the round stored, as the
// report's "gameVideo" holds it; false, with the reason in `error`, when the round cannot start
// (malformed seeds).
bool RunScenario(const Scenario& scenario, std::string& report, std::string& error, std::string* gameVideo = nullptr);

}  // namespace zintra::sim
