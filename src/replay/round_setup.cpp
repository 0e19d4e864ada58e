/*
 * Turns a JSON description of a round into a RoundSetup, in two stages that callers run in order.
 * ParseRoundSetup checks shape and ranges through small readers that throw Bad at the first
 * problem, and it turns that exception into a false return with a message. CheckRoundSeeds then
 * has the seed texts judged together with the colour count and row limit that parsing stored.
 */
#include "src/replay/round_setup.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "src/round/board/seed_validation.h"

namespace zintra {
namespace json_read {

// The result refers into `j`, so it lives no longer than the document does. A `j` that is not an
// object contains no members and fails as missing.
const nlohmann::json& Member(const nlohmann::json& j, const char* name, const std::string& where) {
    if (!j.contains(name)) throw Bad{where + ": \"" + name + "\" is missing"};
    return j.at(name);
}

std::string Text(const nlohmann::json& v, const std::string& where) {
    if (!v.is_string()) throw Bad{where + " must be a string"};
    return v.get<std::string>();
}

double Number(const nlohmann::json& v, const std::string& where) {
    if (!v.is_number()) throw Bad{where + " must be a number"};
    double d = v.get<double>();
    if (!std::isfinite(d)) throw Bad{where + " must be finite"};
    return d;
}

// A number written as 3.0 is stored as floating point and is refused, even though its value is
// whole. `hi` must not be negative, because the unsigned comparison would turn it into a huge
// limit.
int Integer(const nlohmann::json& v, const std::string& where, int lo, int hi) {
    if (!v.is_number_integer()) throw Bad{where + " must be a whole number"};
    // Unsigned values above the signed range read as negative through get<long long>.
    if (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(hi))
        throw Bad{where + " must be from " + std::to_string(lo) + " to " + std::to_string(hi)};
    // The range is tested at full width, before the cast to int could lose high bits. Without the
    // unsigned test above, 18446744073709551615 would arrive here as -1 and pass for colors, whose
    // range starts at -1000000.
    long long n = v.get<long long>();
    if (n < lo || n > hi) throw Bad{where + " must be from " + std::to_string(lo) + " to " + std::to_string(hi)};
    return static_cast<int>(n);
}

engine::Vec2 Point(const nlohmann::json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 2) throw Bad{where + " must be an array [x, y]"};
    double x = Number(v[0], where + "[0]"), y = Number(v[1], where + "[1]");
    if (std::fabs(x) > 1e6 || std::fabs(y) > 1e6) throw Bad{where + " is out of range"};
    return {static_cast<float>(x), static_cast<float>(y)};
}

// Fills `s` as it goes, so a throw leaves the members read before it already changed.
void ReadRoundSetup(const nlohmann::json& j, RoundSetup& s, const std::string& what) {
    if (!j.is_object()) throw Bad{"the " + what + " must be a JSON object"};
    const nlohmann::json& seeds = Member(j, "seeds", what);
    if (!seeds.is_object()) throw Bad{"seeds must be an object"};
    s.stage = Text(Member(seeds, "stage", "seeds"), "seeds.stage");
    s.prepare = Text(Member(seeds, "prepare", "seeds"), "seeds.prepare");
    s.bullet = Text(Member(seeds, "bullet", "seeds"), "seeds.bullet");
    s.colors = Integer(Member(j, "colors", what), "colors", -1000000, 1000000);

    if (j.contains("settings")) {
        const auto& st = j.at("settings");
        if (!st.is_object()) throw Bad{"settings must be an object"};
        if (st.contains("maxRowCount")) s.settings.maxRowCount = Integer(st.at("maxRowCount"), "settings.maxRowCount", 2, 1000);
        if (st.contains("lifeNum")) s.settings.lifeNum = Integer(st.at("lifeNum"), "settings.lifeNum", 1, 1000);
        if (st.contains("timeCountdownMaxNum")) {
            double t = Number(st.at("timeCountdownMaxNum"), "settings.timeCountdownMaxNum");
            if (t <= 0.0 || t > 86400.0) throw Bad{"settings.timeCountdownMaxNum must be above 0 and at most 86400"};
            s.settings.timeCountdownMaxNum = static_cast<float>(t);
        }
    }
    // The lives the round began with, for callers that send it beside the settings.
    if (j.contains("lifeNum")) {
        const int lives = Integer(j.at("lifeNum"), "lifeNum", 1, 1000);
        // Compared only when settings names lifeNum itself. Otherwise the field still holds its
        // default, and a lone top-level lifeNum of 3 would be refused for differing from 4.
        if (j.contains("settings") && j.at("settings").contains("lifeNum") && s.settings.lifeNum != lives)
            throw Bad{"lifeNum and settings.lifeNum differ"};
        s.settings.lifeNum = lives;
    }
    // Set outside the settings block, so the colour count reaches the board settings even when the
    // document has no settings.
    s.settings.bubbleTypeAmount = s.colors;
    if (j.contains("scene")) {
        const auto& sc = j.at("scene");
        if (!sc.is_object()) throw Bad{"scene must be an object"};
        auto num = [&](const char* name, float& field) {
            if (sc.contains(name)) field = static_cast<float>(Number(sc.at(name), std::string("scene.") + name));
        };
        num("borderNum_left", s.scene.borderNum_left);
        num("borderNum_right", s.scene.borderNum_right);
        num("borderNum_up", s.scene.borderNum_up);
        if (sc.contains("startShotPosition")) s.scene.startShotPosition = Point(sc.at("startShotPosition"), "scene.startShotPosition");
        // Tested after both reads, so a document that moves one border is checked against the
        // default of the other.
        if (!(s.scene.borderNum_left < s.scene.borderNum_right))
            throw Bad{"scene.borderNum_left must be left of scene.borderNum_right"};
    }
}

}  // namespace json_read

bool CheckRoundSeeds(const RoundSetup& s, std::string& error) {
    if (std::string problem;
        !ValidateRoundSeeds(s.stage, s.prepare, s.bullet, s.colors, s.settings.maxRowCount, problem)) {
        error = "malformed seeds: " + problem;
        return false;
    }
    return true;
}

// On false, `out` may be partly filled and should be discarded. Only Bad is caught here; other
// exceptions pass through to the caller.
bool ParseRoundSetup(const nlohmann::json& j, RoundSetup& out, std::string& error, const std::string& what) {
    try {
        json_read::ReadRoundSetup(j, out, what);
    } catch (const json_read::Bad& b) {
        error = b.why;
        return false;
    }
    return true;
}

}  // namespace zintra
