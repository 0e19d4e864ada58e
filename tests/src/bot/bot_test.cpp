#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "src/bot/autoplay_bot.h"
#include "src/bot/bot_planner.h"
#include "src/bot/bot_round.h"
#include "tests/src/replay/bot_records.h"
#include "tests/src/round/round_fixture.h"

namespace zintra {
namespace {

TEST(AutoplayBot, TheSameSeedPlaysTheSameRoundAndAnotherSeedAnother) {
    const RoundSetup setup = test::BotSetup(3, 4, 60.0f);
    BotRoundResult a = PlayBotRound(setup, {3, 0.4f});
    BotRoundResult b = PlayBotRound(setup, {3, 0.4f});
    BotRoundResult c = PlayBotRound(setup, {4, 0.4f});
    ASSERT_TRUE(a.ended);
    EXPECT_EQ(a.gameVideo, b.gameVideo);
    EXPECT_EQ(a.score, b.score);
    EXPECT_NE(a.gameVideo, c.gameVideo);
}

TEST(AutoplayBot, FiresEveryShotThroughThePointerAndSometimesSwaps) {
    int swaps = 0;
    for (uint64_t seed : {1, 2, 5, 6}) {
        BotRoundResult r = PlayBotRound(test::BotSetup(seed, 5, 60.0f), {seed, 0.4f});
        const auto video = nlohmann::json::parse(r.gameVideo);
        // Each press that left the shooter became one resolved shot in the record.
        EXPECT_EQ(static_cast<int>(video["actions"].size()), r.shots) << seed;
        EXPECT_GT(r.shots, 10) << seed;
        // Thinking 0.4 s per shot, a minute holds no more than 60 / 0.4 shots.
        EXPECT_LE(r.shots, 150);
        swaps += r.swaps;
    }
    EXPECT_GT(swaps, 0);
}

TEST(AutoplayBot, ALongerThinkFiresFewerShots) {
    const RoundSetup setup = test::BotSetup(2, 6, 30.0f);
    BotRoundResult quick = PlayBotRound(setup, {2, 0.0f});
    BotRoundResult slow = PlayBotRound(setup, {2, 2.0f});
    EXPECT_GT(quick.shots, slow.shots);
    EXPECT_LE(slow.shots, 16);  // 30 s at 2 s of thought plus the shot's own time
}

class BotInRound : public test::RoundFixture {};

TEST_F(BotInRound, KeepsTheBackendInputAndOutlivesNothing) {
    int polls = 0;
    world->pollInput = [&](engine::World&) { ++polls; };
    AutoplayBot* bot = AutoplayBot::Attach(*world, {1, 0.1f});
    Start(test::Row('1') + test::Row('2'));
    Frames(120);
    EXPECT_EQ(polls, 120);
    EXPECT_GT(bot->shotsFired, 0);
    // The bot goes away; the input hook it left behind must not reach it.
    world->DestroyImmediate(&bot->sceneObject());
    Frames(5);
    EXPECT_EQ(polls, 125);
}

TEST_F(BotInRound, WaitsWhileTheShooterIsLocked) {
    AutoplayBot* bot = AutoplayBot::Attach(*world, {1, 0.1f});
    Start(test::Row('1'), "12345", "1111111111", 5, /*play=*/false);  // the clock never starts
    Frames(120);
    EXPECT_EQ(bot->shotsFired, 0);
    clock->BeginCountDown();
    board->isHowToPlay = true;
    Frames(60);
    EXPECT_EQ(bot->shotsFired, 0);
    board->isHowToPlay = false;
    Frames(60);
    EXPECT_GT(bot->shotsFired, 0);
}

TEST_F(BotInRound, ScoresBurstsAboveMissesAndTheOutLineBelowAll) {
    Start(test::Row('1') + test::Row('2'));
    const BubbleTypeArray blue{BubbleType::blue}, green{BubbleType::green}, red{BubbleType::red};
    // A green shot under row 1 joins eleven greens: 12 burst, and row 0 keeps hanging.
    const double burst = BotPlanner::ScoreLanding(*board, green, 2, 5);
    const double miss = BotPlanner::ScoreLanding(*board, red, 2, 5);
    const double low = BotPlanner::ScoreLanding(*board, red, board->maxRowCount - 1, 5);
    const double nearMiss = BotPlanner::ScoreLanding(*board, blue, 2, 5);
    EXPECT_GE(burst, 120.0);
    EXPECT_LT(miss, 0.0);
    EXPECT_LT(low, miss - 900.0);
    EXPECT_LT(nearMiss, burst);
}

}  // namespace
}  // namespace zintra
