#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "src/replay/replay_clock.h"

namespace zintra {
namespace {

bool Contains(const ClockSpan& s, float x) { return !s.empty && s.lo <= x && x <= s.hi; }

// Every clock value a round can stand at must be found again from the frames a record keeps,
// and its time bonus must lie in the range reported for them.
TEST(ReplayClock, TheFramesOfARecordFindEveryClockValueThatGivesThem) {
    for (float length : {120.0f, 60.0f, 0.1f, 90.5f, 86400.0f}) {
        const uint32_t top = std::bit_cast<uint32_t>(length);
        for (uint32_t k = 0; k <= 4000; ++k) {
            // Spread over all floats in [0, length], both ends included.
            const float left = std::bit_cast<float>(static_cast<uint32_t>(static_cast<uint64_t>(top) * k / 4000));
            const int f = static_cast<int>(left * 60.0f);
            const int e = static_cast<int>((length - left) * 60.0f);
            const ClockSpan byRemain = ClockForRemain(f, length), byElapsed = ClockForElapsed(e, length);
            ASSERT_TRUE(Contains(byRemain, left)) << length << " " << left;
            ASSERT_TRUE(Contains(byElapsed, left)) << length << " " << left;
            const ClockSpan both = byRemain.Intersect(byElapsed);
            ASSERT_TRUE(Contains(both, left));
            const IntRange bonus = TimeBonusRange(both);
            const int actual = static_cast<int>(left * 100.0f);
            ASSERT_LE(bonus.min, actual);
            ASSERT_GE(bonus.max, actual);
            ASSERT_TRUE(Contains(both, Middle(both)));
        }
    }
}

TEST(ReplayClock, FramesNoClockGivesHaveNoSpan) {
    EXPECT_TRUE(ClockForRemain(7201, 120.0f).empty);
    EXPECT_TRUE(ClockForRemain(-1, 120.0f).empty);
    EXPECT_TRUE(ClockForElapsed(7201, 120.0f).empty);
    EXPECT_TRUE(ClockForElapsed(-1, 120.0f).empty);
    EXPECT_TRUE(ClockForRemain(5, 0.0f).empty);
    // Elapsed 100 and 7000 left cannot be the same moment of a 120-second round.
    EXPECT_TRUE(ClockForRemain(7000, 120.0f).Intersect(ClockForElapsed(100, 120.0f)).empty);
    EXPECT_EQ(RoundFrames(120.0f), 7200);
    // No time left: a bonus of 0 or, within the last frame, 1.
    EXPECT_EQ(TimeBonusRange(ClockForRemain(0, 120.0f)), (IntRange{0, 1}));
}

}  // namespace
}  // namespace zintra
