// zintra-sim's bot form: the bot plays the scenario's round in place of scripted input, and its
// record verifies.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tools/sim/round_runner.h"
#include "tools/sim/scenario.h"
#include "src/replay/replay_verifier.h"

namespace zintra::sim {
namespace {

// Both tests build a scenario text around one shared fragment of seeds and colours and pass it to
// the scenario parser. The first plays the parsed round twice, then hands the reported record to
// the replay verifier, so that parser, bot and verifier must agree about one round. The second
// gives the parser bad bot settings and compares its exact messages, then reads the defaults. The
// fragment has no outer braces; each test adds them with its own keys.
const std::string kSeeds =
    R"("seeds":{"stage":"1234512345123451234512345123451234512345123451234512345","prepare":"3412534125","bullet":"21435214352"},"colors":5)";

TEST(SimBot, TheBotPlaysTheRoundRepeatablyAndItsRecordVerifies) {
    Scenario s;
    std::string problem;
    ASSERT_TRUE(ParseScenarioText("{" + kSeeds + R"(,"until":140,"bot":{"seed":4,"thinkTime":0.3}})", s, problem))
        << problem;
    ASSERT_TRUE(s.bot);
    EXPECT_EQ(s.bot->seed, 4u);
    EXPECT_FLOAT_EQ(s.bot->thinkTime, 0.3f);
    std::string a, b, error;
    ASSERT_TRUE(RunScenario(s, a, error)) << error;
    // One Scenario object serves both runs, so anything the first run left changed in it would
    // show as a difference between the reports.
    ASSERT_TRUE(RunScenario(s, b, error)) << error;
    EXPECT_EQ(a, b);
    const nlohmann::json out = nlohmann::json::parse(a);
    EXPECT_TRUE(out["ended"].get<bool>());

    ReplayRecord rec;
    rec.setup.stage = s.stage;
    rec.setup.prepare = s.prepare;
    rec.setup.bullet = s.bullet;
    rec.setup.colors = s.colors;
    std::string parseError;
    ASSERT_TRUE(ParseGameVideoText(out["gameVideo"].get<std::string>(), rec, parseError)) << parseError;
    // A record with hardly any actions could verify without proving much.
    EXPECT_GT(rec.actions.size(), 10u);
    ReplayVerifier verifier;
    VerifyResult r = verifier.Verify(rec);
    EXPECT_EQ(r.verdict, Verdict::Valid) << r.reason;
    // The verifier answers with a score range; the round's own score must lie within it, ends
    // included.
    EXPECT_LE(r.score.min, out["score"].get<int>());
    EXPECT_GE(r.score.max, out["score"].get<int>());
}

TEST(SimBot, BotSettingsAreChecked) {
    struct Case {
        std::string extra, reason;
    } cases[] = {
        {R"("bot":{"seed":1},"input":[])", "a scenario holds either \"input\" or \"bot\", not both"},
        {R"("bot":7)", "bot must be an object"},
        {R"("bot":{"seed":-1})", "bot.seed must be from 0 to 2147483647"},
        {R"("bot":{"thinkTime":61})", "bot.thinkTime must be from 0 to 60 seconds"},
        {R"("bot":{"thinkTime":"fast"})", "bot.thinkTime must be a number"},
    };
    for (const Case& c : cases) {
        Scenario s;
        std::string problem;
        ASSERT_FALSE(ParseScenarioText("{" + kSeeds + R"(,"until":10,)" + c.extra + "}", s, problem)) << c.extra;
        EXPECT_EQ(problem, c.reason);
    }
    Scenario defaults;
    std::string parseError;
    ASSERT_TRUE(ParseScenarioText("{" + kSeeds + R"(,"until":10,"bot":{}})", defaults, parseError)) << parseError;
    EXPECT_EQ(defaults.bot->seed, 1u);
    EXPECT_FLOAT_EQ(defaults.bot->thinkTime, 0.4f);
}

}  // namespace
}  // namespace zintra::sim
