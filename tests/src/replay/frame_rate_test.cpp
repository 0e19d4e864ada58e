// The verifier does not know the frame rate a round was played at, and must not need to: genuine
// rounds from devices at 30 to 240 frames a second, steady, jittering or with hitches, are all
// valid, and their think times read the player's, not the device's.
#include <gtest/gtest.h>

#include "src/replay/replay_verifier.h"
#include "tests/src/replay/bot_records.h"
#include "tests/src/replay/paced_round.h"

namespace zintra {
namespace {

struct PacedCase {
    const char* name;
    test::Pace pace;
};

class PacedGenuineRound : public ::testing::TestWithParam<PacedCase> {};

TEST_P(PacedGenuineRound, IsValid) {
    static ReplayVerifier verifier;
    const test::Pace& pace = GetParam().pace;
    // Quick hands (0.2 s, the fastest the false-alarm rounds think) and a wall-heavy board: the
    // play that comes closest to the bounds at the frame rate.
    for (uint64_t seed : {11u, 12u, 13u}) {
        SCOPED_TRACE(seed);
        ReplayRecord rec;
        const RoundSetup setup = test::BotSetup(seed, 3 + static_cast<int>(seed % 4), 30.0f);
        ASSERT_TRUE(test::PlayPacedBotRound(setup, {seed, 0.2f}, pace, rec));
        ASSERT_GE(rec.actions.size(), 3u);
        const VerifyResult r = verifier.Verify(rec);
        EXPECT_EQ(r.verdict, Verdict::Valid) << r.reason;
        EXPECT_GE(r.thinkTime.median, 0.15);
    }
}

// The quickest play a device allows: the bot fires the first frame the shooter lets it, along
// the quickest aim into its cell. Not a person (its think times say so), but a genuine round of
// the round's own code: never invalid, whatever the frame rate.
TEST_P(PacedGenuineRound, AtTheShootersOwnPaceIsNeverInvalid) {
    static ReplayVerifier verifier;
    const test::Pace& pace = GetParam().pace;
    for (uint64_t seed : {21u, 22u}) {
        SCOPED_TRACE(seed);
        ReplayRecord rec;
        const RoundSetup setup = test::BotSetup(seed, 3 + static_cast<int>(seed % 4), 30.0f);
        AutoplaySettings bot{seed, 0.0f};
        bot.RaceTheClock();
        ASSERT_TRUE(test::PlayPacedBotRound(setup, bot, pace, rec));
        ASSERT_GE(rec.actions.size(), 5u);
        const VerifyResult r = verifier.Verify(rec);
        EXPECT_NE(r.verdict, Verdict::Invalid) << r.reason;
        EXPECT_EQ(r.leastFrames.size(), rec.actions.size());
    }
}

// The found-aim bound is what the client makes a player wait, not a looser figure: a bot racing
// the clock at the finest frame rate resolves its shots, over a round, within the record's whole
// frames of it. A wait the bound leaves out (a swap it thought could not hide in the flight
// before, a lock it forgot) shows here as a total well over the bounds'.
TEST(TimeBound, ABotRacingTheClockAtTheFinestRateIsAtTheFoundAimBound) {
    ReplayVerifier verifier;
    long gaps = 0, bounds = 0;
    int swaps = 0;
    for (uint64_t seed : {31u, 32u, 33u}) {
        ReplayRecord rec;
        const RoundSetup setup = test::BotSetup(seed, 3 + static_cast<int>(seed % 4), 60.0f);
        AutoplaySettings bot{seed, 0.0f};
        bot.RaceTheClock();
        test::Pace pace;
        pace.fps = 240.0;
        BotRoundResult played;
        ASSERT_TRUE(test::PlayPacedBotRound(setup, bot, pace, rec, &played));
        swaps += played.swaps;
        const VerifyResult r = verifier.Verify(rec);
        ASSERT_EQ(r.leastFrames.size(), rec.actions.size()) << r.reason;
        int previous = 0;
        for (std::size_t i = 0; i < rec.actions.size(); ++i) {
            gaps += rec.actions[i].elapsedFrames - previous;
            previous = rec.actions[i].elapsedFrames;
            bounds += r.leastFrames[i];
        }
    }
    EXPECT_GT(swaps, 0) << "no swap was played: the case the bound must count is missing";
    ASSERT_GT(bounds, 0);
    EXPECT_LE(static_cast<double>(gaps) / static_cast<double>(bounds), 1.03) << gaps << " frames over bounds of " << bounds;
}

INSTANTIATE_TEST_SUITE_P(
    Devices, PacedGenuineRound,
    ::testing::Values(PacedCase{"fps30", {30.0}}, PacedCase{"fps60", {60.0}}, PacedCase{"fps90", {90.0}},
                      PacedCase{"fps120", {120.0}}, PacedCase{"fps144", {144.0}}, PacedCase{"fps240", {240.0}},
                      PacedCase{"fps240jitter", {240.0, 0.3, 0, 0.0, 2}},
                      PacedCase{"fps120jitterHitches", {120.0, 0.5, 97, 0.25, 3}},
                      PacedCase{"fps60hitches", {60.0, 0.0, 41, 0.1, 4}},
                      PacedCase{"fps144jitter", {144.0, 0.2, 0, 0.0, 5}}),
    [](const ::testing::TestParamInfo<PacedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zintra
