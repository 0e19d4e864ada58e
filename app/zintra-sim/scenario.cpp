/*
 * Turns the JSON of a scenario into a Scenario, stopping at the first fault with a message that
 * names the place, such as "input[3].aim must be an array [x, y]". Small readers check one value
 * apiece and throw Bad; ParseScenario catches it and returns its text, while an empty optional
 * means success. Values go straight into the caller's Scenario, so a failed parse leaves it partly
 * filled, and optional fields absent from the JSON keep what it held before. The settings must be
 * read before the input, because a landing row is checked against maxRowCount.
 */
#include "app/zintra-sim/scenario.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace zintra::sim {

namespace {

// Carries the finished message from the reader that found the fault up to ParseScenario, so the
// readers can return plain values.
struct Bad {
    std::string why;
};

// Testing first gives a message that names the place, where at() would throw the library's own
// exception. The reference points into j and is good only while j lives. A member that is present
// but null passes here and fails the type check of its reader.
const nlohmann::json& Member(const nlohmann::json& j, const char* name, const std::string& where) {
    if (!j.contains(name)) throw Bad{where + ": \"" + name + "\" is missing"};
    return j.at(name);
}

std::string Text(const nlohmann::json& v, const std::string& where) {
    if (!v.is_string()) throw Bad{where + " must be a string"};
    return v.get<std::string>();
}

// Whole numbers are accepted too. NaN has to stop here: comparisons with it are false, so a
// caller's test such as t < 0.0 would let it through.
double Number(const nlohmann::json& v, const std::string& where) {
    if (!v.is_number()) throw Bad{where + " must be a number"};
    double d = v.get<double>();
    if (!std::isfinite(d)) throw Bad{where + " must be finite"};
    return d;
}

// The test is on the JSON type, so 5.0 is refused where 5 is accepted. The range is checked before
// narrowing: 4294967297 cast to a 32-bit int first would turn into 1 and pass.
int Integer(const nlohmann::json& v, const std::string& where, int lo, int hi) {
    if (!v.is_number_integer()) throw Bad{where + " must be a whole number"};
    long long n = v.get<long long>();
    if (n < lo || n > hi) throw Bad{where + " must be from " + std::to_string(lo) + " to " + std::to_string(hi)};
    return static_cast<int>(n);
}

engine::Vec2 Point(const nlohmann::json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 2) throw Bad{where + " must be an array [x, y]"};
    double x = Number(v[0], where + "[0]"), y = Number(v[1], where + "[1]");
    // Checked as doubles, before the narrowing to float; exactly 1e6 either way is still allowed.
    if (std::fabs(x) > 1e6 || std::fabs(y) > 1e6) throw Bad{where + " is out of range"};
    return {static_cast<float>(x), static_cast<float>(y)};
}

// Reads one event, a time and a single input, and appends it only after its checks have passed.
// The last element of s.input is therefore the previous accepted event.
void ParseEvent(const nlohmann::json& e, std::size_t index, Scenario& s) {
    const std::string where = "input[" + std::to_string(index) + "]";
    if (!e.is_object()) throw Bad{where + " must be an object"};
    ScenarioEvent ev;
    ev.t = Number(Member(e, "t", where), where + ".t");
    if (ev.t < 0.0) throw Bad{where + ".t must not be negative"};
    // Equal times are allowed and keep the order of the file: 1.0 then 1.0 passes, 1.0 then 0.5
    // does not.
    if (!s.input.empty() && ev.t < s.input.back().t) throw Bad{where + ".t is earlier than the event before it"};
    // Counts the keys other than "t". {"t": 1} gives 0, and an event with both "aim" and "swap"
    // gives 2; both are refused after the loop.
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
            // These inputs carry no value of their own, so false would name an input and deny it
            // at once.
            if (!v.is_boolean() || !v.get<bool>()) throw Bad{at + " must be true"};
            ev.kind = key == "release" ? ScenarioEvent::Kind::Release
                      : key == "swap"  ? ScenarioEvent::Kind::Swap
                      : key == "back"  ? ScenarioEvent::Kind::Back
                                       : ScenarioEvent::Kind::Restart;
        } else if (key == "land") {
            if (!v.is_array() || v.size() != 2) throw Bad{at + " must be an array [row, column]"};
            ev.kind = ScenarioEvent::Kind::Land;
            // With maxRowCount 12 the rows run from 0 to 11. The columns have a fixed range of 0
            // to 10.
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
    if (actions != 1) throw Bad{where + " must hold exactly one input besides \"t\""};
    s.input.push_back(ev);
}

}  // namespace

// seeds, colors and until are required; the rest is optional. Only Bad is caught here, so an
// exception of another type would pass through to the caller.
std::optional<std::string> ParseScenario(const nlohmann::json& j, Scenario& s) {
    try {
        if (!j.is_object()) throw Bad{"the scenario must be a JSON object"};
        const nlohmann::json& seeds = Member(j, "seeds", "scenario");
        if (!seeds.is_object()) throw Bad{"seeds must be an object"};
        s.stage = Text(Member(seeds, "stage", "seeds"), "seeds.stage");
        s.prepare = Text(Member(seeds, "prepare", "seeds"), "seeds.prepare");
        s.bullet = Text(Member(seeds, "bullet", "seeds"), "seeds.bullet");
        s.colors = Integer(Member(j, "colors", "scenario"), "colors", -1000000, 1000000);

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
        // Outside the settings block, so it holds without one too: the bubble type count follows
        // colors, and a bubbleTypeAmount key in the settings has no effect.
        s.settings.bubbleTypeAmount = s.colors;
        if (j.contains("scene")) {
            const auto& sc = j.at("scene");
            if (!sc.is_object()) throw Bad{"scene must be an object"};
            // Leaves the field as it was when the name is absent, so a scene may override a single
            // border.
            auto num = [&](const char* name, float& field) {
                if (sc.contains(name)) field = static_cast<float>(Number(sc.at(name), std::string("scene.") + name));
            };
            num("borderNum_left", s.scene.borderNum_left);
            num("borderNum_right", s.scene.borderNum_right);
            num("borderNum_up", s.scene.borderNum_up);
            if (sc.contains("startShotPosition")) s.scene.startShotPosition = Point(sc.at("startShotPosition"), "scene.startShotPosition");
            // Tested after both borders are read, so a lone new border is compared with the value
            // the other already had. Equal borders are refused.
            if (!(s.scene.borderNum_left < s.scene.borderNum_right))
                throw Bad{"scene.borderNum_left must be left of scene.borderNum_right"};
        }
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
        // Events left from an earlier parse into the same Scenario would stay in the list and make
        // the first new one look too early.
        s.input.clear();
        if (j.contains("input")) {
            const auto& in = j.at("input");
            if (!in.is_array()) throw Bad{"input must be an array"};
            for (std::size_t i = 0; i < in.size(); ++i) ParseEvent(in[i], i, s);
        }
    } catch (const Bad& b) {
        return b.why;
    }
    return std::nullopt;
}

std::optional<std::string> ParseScenarioText(const std::string& text, Scenario& out) {
    // The false turns the parser's exceptions off: bad text yields a discarded value, tested next,
    // instead of a throw that ParseScenario would not catch.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return std::string("the scenario is not valid JSON");
    return ParseScenario(j, out);
}

}  // namespace zintra::sim
