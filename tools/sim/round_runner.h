#pragma once
// Runs one round headless at a fixed step from a scenario and reports what happened as one JSON
// object. The same scenario always gives the same text, byte for byte.
//
// Times in a scenario are seconds of the simulation clock (frames × step). It keeps running
// while the game's time scale is 0, so a paused round can be resumed by a later input.
#include <optional>
#include <string>

#include "tools/sim/scenario.h"

namespace zintra::sim {

struct RunResult {
    std::string json;         // the report, when the round ran
    std::string error;        // why it could not start (malformed seeds)
    bool ran = false;
};

RunResult RunScenario(const Scenario& scenario);

}  // namespace zintra::sim
