// Verifiers on different threads each own their thread's round scene: judged side by side, and
// while bot rounds play on yet other threads, every record gets the verdict and score it gets
// alone.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "src/replay/replay_verifier.h"
#include "tests/src/replay/bot_records.h"

namespace zintra {
namespace {

TEST(VerifierThreads, SideBySideVerdictsMatchTheSerialOnes) {
    std::vector<ReplayRecord> records;
    for (int seed = 1; seed <= 6; ++seed) records.push_back(test::BotRecord(static_cast<uint64_t>(seed), 3 + seed % 3, 30.0f));
    // One record tampered, so that a wrong verdict from crossed scenes cannot hide behind "valid".
    ASSERT_FALSE(records[2].actions.empty());
    records[2].actions.back().points += 10;

    std::vector<VerifyResult> serial;
    {
        ReplayVerifier verifier;
        for (const auto& r : records) serial.push_back(verifier.Verify(r));
    }
    constexpr int kThreads = 4;
    std::vector<std::vector<VerifyResult>> parallel(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ReplayVerifier verifier;
            for (int pass = 0; pass < 2; ++pass)
                for (std::size_t i = 0; i < records.size(); ++i)
                    parallel[t].push_back(verifier.Verify(records[(i + static_cast<std::size_t>(t)) % records.size()]));
        });
    // A bot round on this thread meanwhile builds and plays a round scene of its own.
    BotRoundResult played = PlayBotRound(test::BotSetup(99, 4, 30.0f), {99, 0.4f});
    EXPECT_TRUE(played.started);
    for (auto& th : threads) th.join();

    for (int t = 0; t < kThreads; ++t)
        for (std::size_t k = 0; k < parallel[t].size(); ++k) {
            const std::size_t i = (k % records.size() + static_cast<std::size_t>(t)) % records.size();
            SCOPED_TRACE("thread " + std::to_string(t) + ", record " + std::to_string(i));
            EXPECT_EQ(parallel[t][k].verdict, serial[i].verdict) << parallel[t][k].reason;
            EXPECT_EQ(parallel[t][k].reason, serial[i].reason);
            EXPECT_EQ(parallel[t][k].score.min, serial[i].score.min);
            EXPECT_EQ(parallel[t][k].score.max, serial[i].score.max);
        }
    EXPECT_EQ(serial[2].verdict, Verdict::Invalid);
    EXPECT_EQ(serial[0].verdict, Verdict::Valid) << serial[0].reason;
}

}  // namespace
}  // namespace zintra
