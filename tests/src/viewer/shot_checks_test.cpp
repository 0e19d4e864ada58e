// How the verifier's result reads shot by shot, and where playback stops for review.
#include <gtest/gtest.h>

#include "src/viewer/shot_checks.h"

namespace zintra {
namespace {

TEST(ShotChecks, EachVerdictMarksTheShotsItSpeaksOf) {
    using C = ShotCheck;
    struct Case {
        Verdict verdict;
        std::optional<std::size_t> action;
        std::vector<ShotCheck> expected;
        std::size_t stop;
    };
    const Case cases[] = {
        {Verdict::Valid, std::nullopt, {C::Accepted, C::Accepted, C::Accepted, C::Accepted}, 4},
        // Only the first unreachable shot is reported; the verifier checked the rest.
        {Verdict::Suspicious, 2, {C::Accepted, C::Accepted, C::Unreachable, C::Accepted}, 2},
        // The verifier stops at an impossible claim: what follows was never checked.
        {Verdict::Invalid, 1, {C::Accepted, C::Rejected, C::Unchecked, C::Unchecked}, 1},
        // A final board or time left that does not match names no shot.
        {Verdict::Invalid, std::nullopt, {C::Accepted, C::Accepted, C::Accepted, C::Accepted}, 4},
        // An action index past the record (a fault elsewhere) marks nothing.
        {Verdict::Invalid, 9, {C::Accepted, C::Accepted, C::Accepted, C::Accepted}, 4},
    };
    for (const Case& c : cases) {
        VerifyResult r;
        r.verdict = c.verdict;
        r.action = c.action;
        r.reason = c.verdict == Verdict::Valid ? "" : "why";
        const std::vector<ShotVerdict> v = ShotVerdicts(r, 4);
        ASSERT_EQ(v.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(v[i].check, c.expected[i]) << VerdictName(c.verdict) << " shot " << i;
            const bool named = c.expected[i] == C::Unreachable || c.expected[i] == C::Rejected;
            EXPECT_EQ(v[i].reason, named ? "why" : "") << i;
        }
        EXPECT_EQ(FirstStop(v), c.stop) << VerdictName(c.verdict);
    }
    EXPECT_TRUE(ShotVerdicts(VerifyResult{}, 0).empty());
}

}  // namespace
}  // namespace zintra
