#pragma once
// A round scenario: the seeds, settings, scene values, the fixed step, how play starts, when to
// stop, and the player's inputs at given times. Read from the JSON form that zintra-sim takes.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/math.h"
#include "src/round/board/bubble_system_asset.h"
#include "src/bot/autoplay_bot.h"
#include "src/replay/round_setup.h"
#include "src/round/scene/round_scene.h"

namespace zintra::sim {

struct ScenarioEvent {
    enum class Kind { Aim, Release, Shoot, Swap, Land, Focus, Pause, Back, Restart };
    double t = 0.0;  // seconds of the simulation clock
    Kind kind = Kind::Aim;
    engine::Vec2 point;  // aim, shoot
    int row = 0, column = 0;  // land
    bool focus = true;
    int pause = 1;
};

// The round it plays, as a record names it, and how it is played.
struct Scenario : RoundSetup {
    int fps = 60;
    enum class Start { Play, Intro, None } start = Start::Play;
    double until = 0.0;
    std::vector<ScenarioEvent> input;
    // In place of "input": the autoplay bot plays the round.
    std::optional<AutoplaySettings> bot;
};

// Reads the scenario; false, with a one-line reason in `error`, when the JSON is not one.
bool ParseScenario(const nlohmann::json& j, Scenario& out, std::string& error);
bool ParseScenarioText(const std::string& text, Scenario& out, std::string& error);

}  // namespace zintra::sim
