/*
 * Runs scenarios through the simulator as text: a test writes JSON, ParseScenarioText turns it
 * into a Scenario, RunScenario plays that and writes a JSON report, and the checks read the
 * report. ScenarioText fills in the seeds, colours and default end time, and RunText joins the
 * steps for tests that need only the report. The report's gameVideo is JSON held in a string, so
 * it has to be parsed a second time.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tools/sim/round_runner.h"
#include "tools/sim/scenario.h"

namespace zintra::sim {
namespace {

const std::string kStage = "1112223334455511122233344555111222333444555";

// `extra` must bring its own leading comma. It follows the default "until", so a repeated key
// there wins: "until":20 in the pause test gives 20 s, not 130.
std::string ScenarioText(const std::string& input, const std::string& extra = "") {
    // 33 codes are three whole rows of 11 cells; a count that is no multiple of 11 would be
    // refused when the scenario runs.
    return R"({"seeds":{"stage":")" + kStage.substr(0, 33) + R"(","prepare":"12345","bullet":"1234512345"},"colors":5,"until":130)" +
           extra + R"(,"input":[)" + input + "]}";
}

// EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
// value.
nlohmann::json RunText(const std::string& text) {
    Scenario s;
    std::string problem;
    EXPECT_TRUE(ParseScenarioText(text, s, problem)) << problem;
    std::string report, error;
    EXPECT_TRUE(RunScenario(s, report, error)) << error;
    return nlohmann::json::parse(report);
}

TEST(Sim, AWholeRoundRunsToItsEndAndRepeatsByteForByte) {
    const std::string text = ScenarioText(
        R"({"t":1.0,"shoot":[0,-500]},{"t":3.0,"shoot":[-300,-500]},{"t":5.0,"swap":true},{"t":6,"land":[3,3]},)"
        R"({"t":8,"aim":[400,-900]},{"t":8.5,"release":true})");
    Scenario s;
    std::string parseError;
    ASSERT_TRUE(ParseScenarioText(text, s, parseError)) << parseError;
    std::string a, b, error;
    ASSERT_TRUE(RunScenario(s, a, error)) << error;
    // The same Scenario object runs again, so this also shows that a run leaves nothing behind in
    // it that changes the next one.
    ASSERT_TRUE(RunScenario(s, b, error)) << error;
    EXPECT_EQ(a, b);
    nlohmann::json out = nlohmann::json::parse(a);
    EXPECT_TRUE(out["ended"].get<bool>());
    EXPECT_EQ(out["callbacks"], (nlohmann::json{"start", "end"}));
    EXPECT_NEAR(out["endedAt"].get<double>(), 122.0, 0.1);  // time up, then 2 s to the bonus
    nlohmann::json video = nlohmann::json::parse(out["gameVideo"].get<std::string>());
    // Six input events leave four recorded actions, so the two counts must not be taken for the
    // same thing.
    EXPECT_EQ(video["actions"].size(), 4u);
    EXPECT_EQ(video["remain"][1], out["allBallLocation"]);
    EXPECT_EQ(out["sounds"][0], "12");
    // The keys in their fixed order.
    std::vector<std::string> keys;
    // Plain nlohmann::json sorts its keys by name and would hide the report's own order.
    const nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(a);
    for (auto it = ordered.begin(); it != ordered.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"gameVideo", "score", "gameScore", "timeBonusScore", "clearBoardScore",
                                              "allBallLocation", "isGameOver", "isAllCleared", "isOutSpace", "lifeNum",
                                              "ended", "endedAt", "frames", "sounds", "vibrations", "callbacks"}));
}

TEST(Sim, PauseStopsTheRoundUntilItIsResumed) {
    nlohmann::json out = RunText(ScenarioText(R"({"t":1.0,"pause":1},{"t":11.0,"back":true})", R"(,"until":20)"));
    EXPECT_FALSE(out["ended"].get<bool>());
    EXPECT_TRUE(out["endedAt"].is_null());
    // 20 s at 60 frames a second: the ten paused seconds still count as frames.
    EXPECT_EQ(out["frames"], 1200);
    nlohmann::json video = nlohmann::json::parse(out["gameVideo"].get<std::string>());
    EXPECT_EQ(video["remain"][0], 7200);
    nlohmann::json focus = RunText(ScenarioText(R"({"t":1.0,"focus":false})", R"(,"until":2)"));
    EXPECT_EQ(focus["callbacks"], (nlohmann::json{"start", "pause"}));
}

TEST(Sim, IntroStartsPlayAfterTheGoSignAndNoneNeverStarts) {
    nlohmann::json none = RunText(ScenarioText(R"({"t":1.0,"shoot":[0,-500]})", R"(,"until":3,"start":"none")"));
    EXPECT_EQ(none["sounds"].size(), 0u);  // no play: the shot is not fired
    nlohmann::json intro = RunText(ScenarioText(R"({"t":1.0,"shoot":[0,-500]},{"t":4.0,"shoot":[0,-500]})",
                                            R"(,"until":6,"start":"intro")"));
    EXPECT_EQ(intro["sounds"][0], "12");  // fired at 4 s, not at 1 s
    nlohmann::json video = nlohmann::json::parse(intro["gameVideo"].get<std::string>());
    // A shot kept back until play began would make this two, so the early one is dropped, not
    // queued.
    EXPECT_EQ(video["actions"].size(), 1u);
}

TEST(Sim, MalformedScenariosAndSeedsAreRefusedWithAReason) {
    struct Case {
        std::string text, expect;
    } cases[] = {
        {"[1,2]", "the scenario must be a JSON object"},
        {"{", "the scenario is not valid JSON"},
        {R"({"seeds":{"stage":"","prepare":"1","bullet":"111"},"colors":5})", "scenario: \"until\" is missing"},
        {ScenarioText(R"({"t":2,"swap":true},{"t":1,"swap":true})"), "input[1].t is earlier than the event before it"},
        {ScenarioText(R"({"t":2,"jump":true})"), "input[0].jump is not an input"},
        {ScenarioText(R"({"t":2,"land":[15,0]})"), "input[0].land[0] must be from 0 to 14"},
        {ScenarioText("", R"(,"fps":0)"), "fps must be from 1 to 1000"},
        {ScenarioText("", R"(,"start":"go")"), "start must be \"play\", \"intro\" or \"none\""},
    };
    for (const Case& k : cases) {
        Scenario s;
        std::string problem;
        // The parser refuses these by itself, before anything runs; the seeds' contents are
        // checked only by RunScenario, as the last case shows.
        ASSERT_FALSE(ParseScenarioText(k.text, s, problem)) << k.text;
        EXPECT_EQ(problem, k.expect);
    }
    Scenario s;
    std::string parseError;
    ASSERT_TRUE(ParseScenarioText(R"({"seeds":{"stage":"1","prepare":"1","bullet":"111"},"colors":5,"until":1})", s, parseError)) << parseError;
    std::string report, error;
    EXPECT_FALSE(RunScenario(s, report, error));
    EXPECT_EQ(error, "malformed seeds: stage seed, position 0: holds 1 cell codes, not a whole number of 11-cell rows");
}

}  // namespace
}  // namespace zintra::sim
