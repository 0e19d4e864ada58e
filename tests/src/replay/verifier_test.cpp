#include <gtest/gtest.h>

#include <tuple>

#include "src/replay/replay_verifier.h"
#include "tests/src/replay/bot_records.h"

namespace zintra {
namespace {

// A verifier reused across records, as a server runs it; bot rounds in between replace the
// live round scene, which the verifier must notice.
ReplayVerifier& SharedVerifier() {
    static ReplayVerifier verifier;
    return verifier;
}

class GenuineRound : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(GenuineRound, VerifiesValidWithTheScoreTheRoundEndedWith) {
    const auto [seed, colors] = GetParam();
    BotRoundResult played;
    // Mostly one-minute rounds for the test's time; every fourth seed plays the full two.
    const float length = seed % 4 == 0 ? 120.0f : 60.0f;
    ReplayRecord rec = test::BotRecord(static_cast<uint64_t>(seed), colors, length, &played);
    ASSERT_TRUE(played.ended);
    ASSERT_FALSE(rec.actions.empty());

    VerifyResult r = SharedVerifier().Verify(rec);
    EXPECT_EQ(r.verdict, Verdict::Valid) << r.reason;
    EXPECT_FALSE(r.action.has_value());
    EXPECT_EQ(r.gameScore, played.gameScore);
    EXPECT_EQ(r.clearBoardScore, played.clearBoardScore);
    EXPECT_LE(r.timeBonusScore.min, played.timeBonusScore);
    EXPECT_GE(r.timeBonusScore.max, played.timeBonusScore);
    EXPECT_LE(r.timeBonusScore.max - r.timeBonusScore.min, 2);  // a fraction of a frame
    EXPECT_LE(r.score.min, played.score);
    EXPECT_GE(r.score.max, played.score);

    // Without the search the verdict and scores are the same (the time bound, counting no
    // flight, is looser), and a second run repeats the first.
    VerifyOptions quick;
    quick.searchReachability = false;
    const VerifyResult q = SharedVerifier().Verify(rec, quick);
    EXPECT_EQ(q.verdict, r.verdict);
    EXPECT_EQ(q.score, r.score);
    EXPECT_EQ(q.gameScore, r.gameScore);
    ASSERT_EQ(q.leastFrames.size(), r.leastFrames.size());
    for (std::size_t i = 0; i < q.leastFrames.size(); ++i) EXPECT_LE(q.leastFrames[i], r.leastFrames[i]) << i;
    EXPECT_EQ(SharedVerifier().Verify(rec).ToJson(), r.ToJson());
}

INSTANTIATE_TEST_SUITE_P(SeedsAndColours, GenuineRound,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4), ::testing::Values(2, 3, 4, 5, 6, 7)));

}  // namespace
}  // namespace zintra
