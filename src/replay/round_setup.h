#pragma once
// What a round is made from, as the headless tools read it from JSON: the three seeds, the colour
// count, and the optional settings and scene values. zintra-sim and zintra-verify share this
// form, so a record can be checked against exactly the round that a scenario plays.
//
// {"seeds": {"stage": "...", "prepare": "...", "bullet": "..."}, "colors": N,
//  "settings": {"maxRowCount": .., "lifeNum": .., "timeCountdownMaxNum": ..},
//  "scene": {"borderNum_left": .., "borderNum_right": .., "borderNum_up": .., "startShotPosition": [x, y]},
//  "lifeNum": N}
// A top-level "lifeNum" (the lives the round began with, default 4) is the same as settings.lifeNum;
// the two may not differ.
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/math.h"
#include "src/round/board/bubble_system_asset.h"
#include "src/round/scene/round_scene.h"

namespace zintra {

struct RoundSetup {
    std::string stage, prepare, bullet;
    int colors = 0;
    BubbleSystemAsset settings;
    RoundSceneValues scene;
};

// Reads the members above from a JSON object into `out` (members that are absent keep their
// defaults). False, with a one-line reason in `error`, when they are not well formed. Seeds are
// only checked to be texts here; ValidateRoundSeeds judges what they say.
bool ParseRoundSetup(const nlohmann::json& j, RoundSetup& out, std::string& error,
                     const std::string& what = "scenario");

// Whether a round can start from the setup's seeds; if not, "malformed seeds: " and the first
// problem in `error`.
bool CheckRoundSeeds(const RoundSetup& setup, std::string& error);

namespace json_read {
// Small readers that throw Bad with a message naming the member; shared by the tools' parsers.
struct Bad {
    std::string why;
};
const nlohmann::json& Member(const nlohmann::json& j, const char* name, const std::string& where);
std::string Text(const nlohmann::json& v, const std::string& where);
double Number(const nlohmann::json& v, const std::string& where);
int Integer(const nlohmann::json& v, const std::string& where, int lo, int hi);
engine::Vec2 Point(const nlohmann::json& v, const std::string& where);
// Throws Bad on failure; the form used inside a parser that already catches Bad.
// `what` names the whole document in messages ("scenario", "file").
void ReadRoundSetup(const nlohmann::json& j, RoundSetup& out, const std::string& what = "scenario");
}  // namespace json_read

}  // namespace zintra
