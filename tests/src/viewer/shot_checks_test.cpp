// How the verifier's result reads shot by shot, and where playback stops for review.
#include <gtest/gtest.h>

#include "src/viewer/shot_checks.h"

namespace zintra {
namespace {

// One row per verdict, run over four shots. stop is the index of the first shot whose check is not
// Accepted, or the shot count, 4, when there is none. In "flags", shot 2 is in both lists and
// reads Unreachable, so that mark wins over NarrowAim, while stop is 1 because shot 1 comes first.
TEST(ShotChecks, EachVerdictMarksTheShotsItSpeaksOf) {
    using C = ShotCheck;
    struct Case {
        const char* what;
        Verdict verdict;
        std::optional<std::size_t> action;
        std::vector<FlaggedAction> unreachable, narrowAims;
        std::vector<ShotCheck> expected;
        std::size_t stop;
    };
    const Case cases[] = {
        {"valid", Verdict::Valid, std::nullopt, {}, {}, {C::Accepted, C::Accepted, C::Accepted, C::Accepted}, 4},
        {"flags", Verdict::Suspicious, 2, {{2, 0, "no aim"}}, {{1, 30, ""}, {2, 0, ""}},
         {C::Accepted, C::NarrowAim, C::Unreachable, C::Accepted}, 1},
        {"think time only", Verdict::Suspicious, std::nullopt, {}, {},
         {C::Accepted, C::Accepted, C::Accepted, C::Accepted}, 4},
        // The verifier stops at an impossible claim: what follows was never checked.
        {"rejected", Verdict::Invalid, 1, {}, {{3, 20, ""}}, {C::Accepted, C::Rejected, C::Unchecked, C::Unchecked}, 1},
        // A final board or time left that does not match names no shot.
        {"final board", Verdict::Invalid, std::nullopt, {}, {}, {C::Accepted, C::Accepted, C::Accepted, C::Accepted}, 4},
        // Action numbers past the record (a fault elsewhere) mark nothing.
        {"out of range", Verdict::Invalid, 9, {{7, 0, "x"}}, {{8, 1, ""}},
         {C::Accepted, C::Accepted, C::Accepted, C::Accepted}, 4},
    };
    for (const Case& c : cases) {
        // In "rejected", action 1 ends the checking, so shot 3 reads Unchecked although it is also
        // listed as a narrow aim.
        VerifyResult r;
        r.verdict = c.verdict;
        r.action = c.action;
        r.reason = c.verdict == Verdict::Invalid ? "why" : "";
        r.unreachable = c.unreachable;
        r.narrowAims = c.narrowAims;
        // The same windows serve every row. Shot 2 has -1.0 even in "valid", where it must still
        // read Accepted: the marks come from the two lists and the action, not from the windows.
        r.aimWindows = {0.1, 2e-5, -1.0, 0.1};
        const std::vector<ShotVerdict> v = ShotVerdicts(r, 4);
        // Stops here on a wrong size, since the loop below indexes four entries.
        ASSERT_EQ(v.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(v[i].check, c.expected[i]) << c.what << ", shot " << i;
        EXPECT_EQ(FirstStop(v), c.stop) << c.what;
    }
    // A record without shots gives an empty list, not a placeholder entry.
    EXPECT_TRUE(ShotVerdicts(VerifyResult{}, 0).empty());
}

TEST(ShotChecks, EveryFlaggedShotCarriesItsOwnReason) {
    VerifyResult r;
    r.verdict = Verdict::Suspicious;
    // An unreachable shot's own text is passed on word for word.
    r.unreachable = {{0, 0, "action 0: no aim from the shooter lands in cell 3 (row 0, column 3)"}};
    // This entry has no text, so the reason expected below is built from its 40 points and from
    // aimWindows[2], 2e-5.
    r.narrowAims = {{2, 40, ""}};
    r.aimWindows = {-1.0, 0.2, 2e-5};
    const std::vector<ShotVerdict> v = ShotVerdicts(r, 3);
    EXPECT_EQ(v[0].reason, r.unreachable[0].reason);
    EXPECT_EQ(v[1].reason, "");
    EXPECT_EQ(v[2].reason, "action 2: 40 points only through an aim window of 2e-05 rad");

    // The flags from above stay in r. Shot 2 is still listed as a narrow aim, yet its reason must
    // now be empty because it lies behind the rejected shot 1.
    r.verdict = Verdict::Invalid;
    r.action = 1;
    r.reason = "action 1: 10 points recorded, 0 computed";
    EXPECT_EQ(ShotVerdicts(r, 3)[1].reason, r.reason);
    EXPECT_EQ(ShotVerdicts(r, 3)[2].reason, "");
}

}  // namespace
}  // namespace zintra
