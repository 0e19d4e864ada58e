// The verifier's fair-play rules: records whose clock runs faster than their shots can be
// played, think times no person has, a slot choice the record does not name, and landings only
// a planner reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "src/replay/aim_search.h"
#include "src/replay/replay_verifier.h"
#include "tests/src/replay/bot_records.h"
#include "tests/src/replay/hand_played.h"

namespace zintra {
namespace {

ReplayVerifier& Verifier() {
    static ReplayVerifier verifier;
    return verifier;
}

// A bot round that clears its board with time left, so its time bonus depends on the clock.
const ReplayRecord& ClearedBotRound() {
    static const ReplayRecord rec = [] {
        BotRoundResult played;
        ReplayRecord r = test::BotRecord(1, 3, 60.0f, &played);
        EXPECT_TRUE(played.isAllCleared);
        return r;
    }();
    return rec;
}

TEST(TimeBound, ARecordFasterThanItsShotsIsInvalidAndAPlayerWhoWaitsIsNot) {
    const ReplayRecord& genuine = ClearedBotRound();
    const VerifyResult base = Verifier().Verify(genuine);
    ASSERT_EQ(base.verdict, Verdict::Valid) << base.reason;
    ASSERT_EQ(base.leastFrames.size(), genuine.actions.size());
    const int n = static_cast<int>(genuine.actions.size());

    // Every action's frames halved and the time left raised to match: the bonus would grow.
    ReplayRecord halved = genuine;
    for (ReplayAction& a : halved.actions) a.elapsedFrames /= 2;
    halved.remainFrames += genuine.actions.back().elapsedFrames - halved.actions.back().elapsedFrames;
    VerifyResult r = Verifier().Verify(halved);
    EXPECT_EQ(r.verdict, Verdict::Invalid);
    ASSERT_TRUE(r.action.has_value());
    const std::size_t k = *r.action;
    const int gap = halved.actions[k].elapsedFrames - (k ? halved.actions[k - 1].elapsedFrames : 0);
    EXPECT_EQ(r.reason, "action " + std::to_string(k) + ": resolved " + std::to_string(gap) + " frames after " +
                            (k ? "action " + std::to_string(k - 1) : std::string("the start of play")) +
                            ", at least " + std::to_string(base.provenFrames[k]) + " needed");

    // One action moved earlier, against its two bounds: two frames inside either are the
    // clock's rounding and the frames' pacing; more inside the found-aim bound is looked at,
    // more inside the proven one is impossible. The action is one whose quickest found aim is
    // slower than the straight flight by a few frames, so that the two bounds stand apart.
    ASSERT_EQ(base.provenFrames.size(), genuine.actions.size());
    std::size_t m = 0;
    for (std::size_t i = 1; i < genuine.actions.size() && !m; ++i)
        if (base.leastFrames[i] - base.provenFrames[i] >= 3) m = i;
    ASSERT_GT(m, 0u) << "no action whose found aim is slower than the straight flight";
    const int previous = genuine.actions[m - 1].elapsedFrames, found = base.leastFrames[m],
              proven = base.provenFrames[m];
    struct Case {
        int gap;
        Verdict verdict;
        std::string reason;
    };
    const std::string at = "action " + std::to_string(m) + ": resolved ";
    const std::string after = " frames after action " + std::to_string(m - 1);
    const Case cases[] = {
        {found - 2, Verdict::Valid, ""},
        {found - 3, Verdict::Suspicious,
         at + std::to_string(found - 3) + after + ", the quickest aim found into its cell needs " + std::to_string(found)},
        {proven - 2, Verdict::Suspicious,
         at + std::to_string(proven - 2) + after + ", the quickest aim found into its cell needs " + std::to_string(found)},
        {proven - 3, Verdict::Invalid, at + std::to_string(proven - 3) + after + ", at least " + std::to_string(proven) + " needed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        ReplayRecord moved = genuine;
        moved.actions[m].elapsedFrames = previous + c.gap;
        const VerifyResult v = Verifier().Verify(moved);
        EXPECT_EQ(v.verdict, c.verdict);
        if (c.verdict != Verdict::Valid) {
            EXPECT_EQ(v.action, m);
        }
        EXPECT_EQ(v.reason.substr(0, c.reason.size()), c.reason);
        if (c.verdict == Verdict::Suspicious) {
            ASSERT_EQ(v.quickShots.size(), 1u);
            EXPECT_EQ(v.quickShots[0].action, m);
        }
    }

    // The cheat of a record cut to a human-looking 0.17 s over the straight flight's bound: its
    // think times then read what they are, well under any person's, or its shots are quicker
    // than the aims into their cells allow.
    ReplayRecord cut = genuine;
    int at_ = 0;
    for (std::size_t i = 0; i < cut.actions.size(); ++i) {
        at_ += base.provenFrames[i] + 10;
        cut.actions[i].elapsedFrames = at_;
    }
    cut.remainFrames += genuine.actions.back().elapsedFrames - at_;
    const VerifyResult c = Verifier().Verify(cut);
    EXPECT_NE(c.verdict, Verdict::Valid) << c.reason;

    // A player who waits half a second longer before every shot: valid, with less time left.
    ReplayRecord stretched = genuine;
    for (int i = 0; i < n; ++i) stretched.actions[static_cast<std::size_t>(i)].elapsedFrames += 30 * (i + 1);
    stretched.remainFrames -= 30 * n;
    r = Verifier().Verify(stretched);
    EXPECT_EQ(r.verdict, Verdict::Valid) << r.reason;
    EXPECT_EQ(r.gameScore, base.gameScore);
    EXPECT_NEAR(r.timeBonusScore.min, base.timeBonusScore.min - 50 * n, 2);
    EXPECT_NEAR(r.thinkTime.median, base.thinkTime.median + 0.5, 1e-9);
}

TEST(ThinkTime, ABotThatBarelyThinksIsSuspiciousAndOneThatThinksIsNot) {
    struct Case {
        float think;
        bool suspicious;
    };
    for (const Case c : {Case{0.05f, true}, Case{0.2f, false}}) {
        ReplayRecord rec;
        rec.setup = test::BotSetup(5, 4, 60.0f);
        AutoplaySettings bot{5, c.think};
        bot.RaceTheClock();
        BotRoundResult played = PlayBotRound(rec.setup, bot);
        std::string parseError;
        ASSERT_TRUE(ParseGameVideoText(played.gameVideo, rec, parseError)) << parseError;
        ASSERT_GE(rec.actions.size(), 5u);
        const VerifyResult r = Verifier().Verify(rec);
        EXPECT_LE(r.thinkTime.min, r.thinkTime.median);
        EXPECT_LE(r.thinkTime.median, r.thinkTime.max);
        if (c.suspicious) {
            EXPECT_EQ(r.verdict, Verdict::Suspicious) << c.think;
            EXPECT_LT(r.thinkTime.median, kSuperhumanMedianThink);
            EXPECT_NE(r.reason.find("median think time"), std::string::npos) << r.reason;
        } else {
            EXPECT_EQ(r.verdict, Verdict::Valid) << c.think << ": " << r.reason;
            EXPECT_GE(r.thinkTime.median, c.think - 0.02);
        }
    }
}

// Fresh genuine bot rounds at human think times: the time bound never fires on them.
class FreshBotRounds : public ::testing::TestWithParam<int> {};

TEST_P(FreshBotRounds, AreAllValid) {
    for (int i = 0; i < 100; ++i) {
        const uint64_t seed = 7000 + 100 * static_cast<uint64_t>(GetParam()) + static_cast<uint64_t>(i);
        const int colors = 3 + static_cast<int>(seed % 5);
        ReplayRecord rec;
        rec.setup = test::BotSetup(seed, colors, 20.0f);
        const float think = 0.2f + 0.1f * static_cast<float>(seed % 9);
        BotRoundResult played = PlayBotRound(rec.setup, {seed, think});
        std::string parseError;
        ASSERT_TRUE(ParseGameVideoText(played.gameVideo, rec, parseError)) << parseError;
        const VerifyResult r = Verifier().Verify(rec);
        EXPECT_EQ(r.verdict, Verdict::Valid) << "seed " << seed << ", think " << think << ": " << r.reason;
    }
}
INSTANTIATE_TEST_SUITE_P(TenShards, FreshBotRounds, ::testing::Range(0, 10));

// Both slots holding one bullet number: the record does not say which was fired. A player who
// swaps before every shot never fires one bubble, and a whole pass of the short bullet seed
// later the new bubble's number comes round to its number. The two are then of one colour
// unless the kept one was recoloured while the seed's first colour was missing from the board
// and a pushed-in line has brought that colour back since: a stage without it shows that. The
// two bullet seeds of the kind that were judged invalid: "1123" with 4 colours, "435" with 7.
TEST(SlotCollision, ARoundThatSwapsBeforeEveryShotIsValid) {
    struct Case {
        const char* bullet;
        int colors;
        uint64_t stage;  // a stage seed whose play meets a collision of two colours
    };
    for (const Case c : {Case{"1123", 4, 30}, Case{"435", 7, 362}}) {
        SCOPED_TRACE(c.bullet);
        RoundSetup setup = test::BotSetup(c.stage, c.colors, 60.0f);
        setup.prepare = setup.bullet = c.bullet;
        for (char& code : setup.stage)
            if (code == c.bullet[0]) code = '2';
        test::HandPlay play;
        play.shots = 30;
        play.swapEveryShot = true;
        int turn = 0;
        play.choose = [&](BubbleSystem& board, ShottingLine& shooter) {
            const double angle = std::numbers::pi / 2 + 0.15 * ((turn++ % 5) - 2);
            const int cell = TraceCell(shooter, AimVector(angle));
            return cell >= 0 && !board.DetectIsExist(cell / 11, cell % 11) ? cell : -1;
        };
        const test::HandPlayed hand = test::PlayByHand(setup, play);
        EXPECT_GE(hand.collisions, 3);
        const VerifyResult r = Verifier().Verify(hand.record);
        EXPECT_EQ(r.verdict, Verdict::Valid) << r.reason;
        EXPECT_GT(r.gameScore, 0);
        // Without trying the other slot the same record breaks: the collisions are real.
        VerifyOptions startSlotOnly;
        startSlotOnly.maxSlotReplays = 0;
        EXPECT_EQ(Verifier().Verify(hand.record, startSlotOnly).verdict, Verdict::Invalid);
    }
}

TEST(Reachability, EveryUnreachableLandingIsListedWithItsPoints) {
    // Three blue rows over a green one; blue, blue, green shots into the far columns: two miss,
    // the third bursts the green row. With the shooter
    // moved above the board for the verifier (it changes where aims go, never what a landing
    // does) no aim reaches any of the three.
    RoundSetup setup;
    setup.stage = std::string(33, '1') + std::string(11, '2');
    setup.prepare = "1";
    setup.bullet = "112";
    setup.colors = 2;
    setup.settings.bubbleTypeAmount = 2;
    test::HandPlay play;
    play.shots = 3;
    const int cells[] = {4 * 11 + 0, 4 * 11 + 10, 4 * 11 + 9};
    int next = 0;
    play.choose = [&](BubbleSystem&, ShottingLine&) { return next < 3 ? cells[next++] : -1; };
    test::HandPlayed hand = test::PlayByHand(setup, play);
    ASSERT_EQ(hand.record.actions.size(), 3u);
    ASSERT_GT(hand.record.actions[2].points, 0);
    hand.record.setup.scene.startShotPosition = {0.0f, 100.0f};
    const VerifyResult r = Verifier().Verify(hand.record);
    EXPECT_EQ(r.verdict, Verdict::Suspicious);
    ASSERT_EQ(r.unreachable.size(), 3u) << r.reason;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r.unreachable[i].action, i);
        EXPECT_EQ(r.unreachable[i].points, hand.record.actions[i].points);
    }
    EXPECT_EQ(r.action, 0u);
    EXPECT_NE(r.reason.find("; action 2: no aim"), std::string::npos) << r.reason;
    EXPECT_NE(r.ToJson().find("\"unreachable\":[{\"action\":0,"), std::string::npos);

    // Out of budget after the first: the other two are listed as not searched.
    VerifyOptions tight;
    tight.maxTracesPerRecord = 1;
    const VerifyResult t = Verifier().Verify(hand.record, tight);
    ASSERT_EQ(t.unreachable.size(), 3u);
    EXPECT_EQ(t.unreachable[2].reason, "action 2: not searched: the reachability search ran out of its budget");
}

// Two genuine bot rounds whose landing in cell 14 is reached through a window about 0.011 rad
// wide that lies wholly between two directions of the coarse sweep, both landing in one other
// cell: the search must still find it, or a genuine round reads as suspicious.
TEST(Reachability, AWindowBetweenTwoSweepDirectionsIsFound) {
    struct Case {
        const char *stage, *prepare, *bullet;
        int colors;
        uint64_t bot;
        float think;
    } cases[] = {
        {"1254531115252342214235431534154344452355142511315215542", "25442215141551123311123", "54445553145434415", 5,
         50168, 0.3f},
        {"2217631354733271775137127122365232436256111645143561433", "42734411224574131453332", "22521775152777147", 7,
         53650, 0.2f},
    };
    for (const Case& c : cases) {
        ReplayRecord rec;
        rec.setup.stage = c.stage;
        rec.setup.prepare = c.prepare;
        rec.setup.bullet = c.bullet;
        rec.setup.colors = rec.setup.settings.bubbleTypeAmount = c.colors;
        const BotRoundResult played = PlayBotRound(rec.setup, {c.bot, c.think});
        std::string parseError;
        ASSERT_TRUE(ParseGameVideoText(played.gameVideo, rec, parseError)) << parseError;
        const VerifyResult r = Verifier().Verify(rec);
        EXPECT_EQ(r.verdict, Verdict::Valid) << c.bot << ": " << r.reason;
        EXPECT_TRUE(r.unreachable.empty());
    }
}

TEST(Reachability, ScoringLandingsThroughAimWindowsNarrowerThanAPointerAreSuspicious) {
    const ReplayRecord& rec = ClearedBotRound();
    const VerifyResult base = Verifier().Verify(rec);
    ASSERT_EQ(base.verdict, Verdict::Valid) << base.reason;
    ASSERT_EQ(base.aimWindows.size(), rec.actions.size());
    // Every landing of a genuine round has a window a finger holds; with a pointer as coarse as
    // the median window, the scoring landings whose windows stay under it are flagged, each with
    // its points.
    std::vector<double> windows = base.aimWindows;
    for (double w : windows) EXPECT_GE(w, kPointerResolution);
    std::sort(windows.begin(), windows.end());
    VerifyOptions coarse;
    coarse.pointerResolution = windows[windows.size() / 2];
    const VerifyResult r = Verifier().Verify(rec, coarse);
    ASSERT_EQ(r.aimWindows.size(), rec.actions.size());
    std::vector<std::size_t> expected;
    std::string list;
    for (std::size_t i = 0; i < rec.actions.size(); ++i) {
        // A finer pointer searches no less: the widest window found only grows.
        EXPECT_GE(r.aimWindows[i], base.aimWindows[i]) << i;
        if (rec.actions[i].points > 0 && r.aimWindows[i] < coarse.pointerResolution) {
            expected.push_back(i);
            list += (list.empty() ? "" : ", ") + std::to_string(i) + " (" + std::to_string(rec.actions[i].points) +
                    " points)";
        }
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(r.verdict, Verdict::Suspicious);
    std::vector<std::size_t> flagged;
    for (const FlaggedAction& f : r.narrowAims) flagged.push_back(f.action);
    EXPECT_EQ(flagged, expected);
    EXPECT_EQ(r.action, expected.front());
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g", coarse.pointerResolution);
    EXPECT_EQ(r.reason, "actions " + list + ": landed only through aim windows narrower than " + limit + " rad");
    EXPECT_EQ(r.gameScore, base.gameScore);
}

}  // namespace
}  // namespace zintra
