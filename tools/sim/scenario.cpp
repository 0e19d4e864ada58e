/*
 * Turns the JSON form of a scenario into a Scenario, or into a one-line reason for refusing it.
 * The round setup is read before the inputs, because its row count bounds the land inputs. Checks
 * on the parsed JSON throw Bad, which ParseScenario catches and turns into the error text. Events
 * are appended one at a time, so each is checked against the one before it.
 */
#include "tools/sim/scenario.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "src/replay/round_setup.h"

namespace zintra::sim {

namespace {

using json_read::Bad;
using json_read::Integer;
using json_read::Member;
using json_read::Number;
using json_read::Point;
using json_read::Text;

void ParseEvent(const nlohmann::json& e, std::size_t index, Scenario& s) {
    const std::string where = "input[" + std::to_string(index) + "]";
    if (!e.is_object()) throw Bad{where + " must be an object"};
    ScenarioEvent ev;
    ev.t = Number(Member(e, "t", where), where + ".t");
    if (ev.t < 0.0) throw Bad{where + ".t must not be negative"};
    // Equal times pass: events at 1.0 and 1.0 are kept in file order, while a third at 0.5 is
    // refused as input[2].
    if (!s.input.empty() && ev.t < s.input.back().t) throw Bad{where + ".t is earlier than the event before it"};
    int actions = 0;
    for (auto it = e.begin(); it != e.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        const std::string at = where + "." + key;
        if (key == "t") continue;
        ++actions;
        if (key == "aim" || key == "shoot") {
            ev.kind = key == "aim" ? ScenarioEvent::Kind::Aim : ScenarioEvent::Kind::Shoot;
            ev.point = Point(v, at);
        } else if (key == "release" || key == "swap" || key == "back" || key == "restart") {
            // The key alone names the action, so false is refused rather than read as "no input".
            if (!v.is_boolean() || !v.get<bool>()) throw Bad{at + " must be true"};
            ev.kind = key == "release" ? ScenarioEvent::Kind::Release
                      : key == "swap"  ? ScenarioEvent::Kind::Swap
                      : key == "back"  ? ScenarioEvent::Kind::Back
                                       : ScenarioEvent::Kind::Restart;
        } else if (key == "land") {
            if (!v.is_array() || v.size() != 2) throw Bad{at + " must be an array [row, column]"};
            ev.kind = ScenarioEvent::Kind::Land;
            // The limit comes from the settings, so ReadRoundSetup must have filled them by now.
            ev.row = Integer(v[0], at + "[0]", 0, s.settings.maxRowCount - 1);
            ev.column = Integer(v[1], at + "[1]", 0, 10);
        } else if (key == "focus") {
            if (!v.is_boolean()) throw Bad{at + " must be true or false"};
            ev.kind = ScenarioEvent::Kind::Focus;
            ev.focus = v.get<bool>();
        } else if (key == "pause") {
            ev.kind = ScenarioEvent::Kind::Pause;
            ev.pause = Integer(v, at, -1000000, 1000000);
        } else {
            throw Bad{at + " is not an input"};
        }
    }
    // An event with only "t" counts 0, and one with both "aim" and "swap" counts 2; neither is
    // stored.
    if (actions != 1) throw Bad{where + " must hold exactly one input besides \"t\""};
    s.input.push_back(ev);
}

}  // namespace

// Fills the caller's object in place: "fps" and "start" keep their earlier values when absent, and
// a failure can leave it partly changed.
bool ParseScenario(const nlohmann::json& j, Scenario& s, std::string& error) {
    try {
        json_read::ReadRoundSetup(j, s);
        if (j.contains("fps")) s.fps = Integer(j.at("fps"), "fps", 1, 1000);
        if (j.contains("start")) {
            std::string start = Text(j.at("start"), "start");
            if (start == "play") s.start = Scenario::Start::Play;
            else if (start == "intro") s.start = Scenario::Start::Intro;
            else if (start == "none") s.start = Scenario::Start::None;
            else throw Bad{"start must be \"play\", \"intro\" or \"none\""};
        }
        s.until = Number(Member(j, "until", "scenario"), "until");
        if (s.until <= 0.0 || s.until > 86400.0) throw Bad{"until must be above 0 and at most 86400 seconds"};
        // Events left from an earlier parse would otherwise stay in the list, and the order check
        // would compare the first new event with them.
        s.input.clear();
        s.bot.reset();
        if (j.contains("bot")) {
            // Presence alone decides, so even an empty "input" array conflicts with "bot".
            if (j.contains("input")) throw Bad{"a scenario holds either \"input\" or \"bot\", not both"};
            const auto& b = j.at("bot");
            if (!b.is_object()) throw Bad{"bot must be an object"};
            AutoplaySettings bot;
            // The lower bound of 0 keeps the cast to unsigned from wrapping a negative seed.
            if (b.contains("seed")) bot.seed = static_cast<uint64_t>(Integer(b.at("seed"), "bot.seed", 0, 2147483647));
            if (b.contains("thinkTime")) {
                double t = Number(b.at("thinkTime"), "bot.thinkTime");
                if (t < 0.0 || t > 60.0) throw Bad{"bot.thinkTime must be from 0 to 60 seconds"};
                bot.thinkTime = static_cast<float>(t);
            }
            // An empty "bot" object still turns the bot on, with the default settings.
            s.bot = bot;
        }
        if (j.contains("input")) {
            const auto& in = j.at("input");
            if (!in.is_array()) throw Bad{"input must be an array"};
            for (std::size_t i = 0; i < in.size(); ++i) ParseEvent(in[i], i, s);
        }
    } catch (const Bad& b) {
        error = b.why;
        return false;
    }
    return true;
}

bool ParseScenarioText(const std::string& text, Scenario& out, std::string& error) {
    // The false makes malformed text yield a discarded value instead of an exception, which
    // ParseScenario's handler for Bad would not catch.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "the scenario is not valid JSON";
        return false;
    }
    return ParseScenario(j, out, error);
}

}  // namespace zintra::sim
