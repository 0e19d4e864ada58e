// Records that a cheat or a fault could submit, and the verdict and reason each one must get.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "src/replay/replay_verifier.h"
#include "tests/src/replay/bot_records.h"

namespace zintra {
namespace {

// Settings and scene keep their defaults, which give a round of 7200 frames. All bullets are of
// colour 1, and three bullet codes are the fewest a round accepts, so cutting that seed makes it
// malformed.
ReplayRecord HandMade(const std::string& stage, std::vector<ReplayAction> actions, int remain, std::string board) {
    ReplayRecord rec;
    rec.setup.stage = stage;
    rec.setup.prepare = "1";
    rec.setup.bullet = "111";
    rec.setup.colors = 5;
    rec.actions = std::move(actions);
    rec.remainFrames = remain;
    rec.remainBoard = std::move(board);
    return rec;
}

// One blue row; a blue shot under its left end bursts all twelve (570 points) and clears the
// board, which stops the clock with 115 s left.
ReplayRecord ClearedBoard() { return HandMade(std::string(11, '1'), {{300, 0, 11, 570}}, 6899, ""); }

TEST(Verify, AClearedBoardEarnsTheClearBonusAndTheTimeLeftAsARange) {
    ReplayVerifier verifier;
    VerifyResult r = verifier.Verify(ClearedBoard());
    ASSERT_EQ(r.verdict, Verdict::Valid) << r.reason;
    EXPECT_EQ(r.gameScore, 570);
    EXPECT_EQ(r.clearBoardScore, 1500);
    // 6899 frames left: between 114.9833 and 115 seconds, 100 points a second.
    EXPECT_GE(r.timeBonusScore.min, 11498);
    // The record holds whole frames only, so the bonus can be known no closer than one frame's
    // worth, under two points here. The verifier reports both ends instead of choosing one.
    EXPECT_LE(r.timeBonusScore.max, 11500);
    EXPECT_LT(r.timeBonusScore.min, r.timeBonusScore.max);
    // The other two parts are exact, so the total is as wide as the time bonus alone: 570 + 1500 =
    // 2070, which puts the score between 13568 and 13570.
    EXPECT_EQ(r.score.min, 570 + 1500 + r.timeBonusScore.min);
    EXPECT_EQ(r.score.max, 570 + 1500 + r.timeBonusScore.max);
    // Pins the order and form of the leading JSON members, including a null action when nothing is
    // at fault. The comparison stops at thinkTime, whose numbers are left open.
    EXPECT_TRUE(r.ToJson().starts_with("{\"verdict\":\"valid\",\"score\":[" + std::to_string(r.score.min) + "," +
                              std::to_string(r.score.max) + "],\"gameScore\":570,\"timeBonusScore\":[" +
                              std::to_string(r.timeBonusScore.min) + "," + std::to_string(r.timeBonusScore.max) +
                              "],\"clearBoardScore\":1500,\"action\":null,\"reason\":\"\",\"thinkTime\":{"))
        << r.ToJson();
}

TEST(Verify, ACellNoAimCanReachIsSuspiciousNotInvalid) {
    // An empty board; the shot lands in row 0, column 0. With the side walls pulled in to
    // ±100 no path ever gets near that corner.
    ReplayRecord rec = HandMade("", {{100, 0, 0, 0}}, 7099, "1" + std::string(10, '8'));
    // With the default walls the same record is valid, which shows that its landing, points,
    // frames and final board all agree. A landing in row 0 needs no neighbouring bubble.
    ReplayVerifier verifier;
    EXPECT_EQ(verifier.Verify(rec).verdict, Verdict::Valid);

    // Only the walls change. They bound the paths of aims and not what a landing does, so the
    // replay still agrees with the record and the verdict stops at Suspicious.
    rec.setup.scene.borderNum_left = -100.0f;
    rec.setup.scene.borderNum_right = 100.0f;
    VerifyResult r = verifier.Verify(rec);
    EXPECT_EQ(r.verdict, Verdict::Suspicious);
    EXPECT_EQ(r.action, 0u);
    EXPECT_EQ(r.reason, "action 0: no aim from the shooter lands in cell 0 (row 0, column 0)");
    // Shows that the verdict comes from a search that tried many aims, not from a shortcut.
    EXPECT_GT(r.traces, 100);

    // With the search off the record is valid again, so reachability was the sole objection.
    VerifyOptions noSearch;
    noSearch.searchReachability = false;
    EXPECT_EQ(verifier.Verify(rec, noSearch).verdict, Verdict::Valid);
    // A landing left unsearched for lack of budget is still reported, but with a reason of its
    // own, so that it can't be mistaken for one proved unreachable.
    VerifyOptions tiny;
    tiny.maxTracesPerRecord = 0;
    EXPECT_EQ(verifier.Verify(rec, tiny).reason,
              "action 0: not searched: the reachability search ran out of its budget");
}

// One way to spoil a valid record, with the place and reason the verifier must report for it.
struct Tamper {
    const char* name;
    // Edits a copy in place, so cases can't affect one another.
    std::function<void(ReplayRecord&)> change;
    // Empty when the fault belongs to the record as a whole, such as its seeds, its final board or
    // its frames left.
    std::optional<std::size_t> action;
    std::string reason;  // the whole reason, or its start when it ends in "..."
};

// Applies the change to a copy of the given record and verifies that. The verdict, the action and
// the reason must all match, since a record refused for some other fault would prove nothing about
// the rule under test.
void ExpectInvalid(ReplayVerifier& verifier, const ReplayRecord& genuine, const Tamper& t) {
    ReplayRecord rec = genuine;
    t.change(rec);
    VerifyResult r = verifier.Verify(rec);
    EXPECT_EQ(r.verdict, Verdict::Invalid) << t.name;
    EXPECT_EQ(r.action, t.action) << t.name << ": " << r.reason;
    // The three dots are cut from the expected text, and the actual reason is cut to the same
    // length. "final board: ..." thus accepts any reason that starts with "final board: ".
    if (t.reason.ends_with("..."))
        EXPECT_EQ(r.reason.substr(0, t.reason.size() - 3), t.reason.substr(0, t.reason.size() - 3)) << t.name;
    else
        EXPECT_EQ(r.reason, t.reason) << t.name;
}

TEST(Verify, TamperedHandMadeRecordsAreInvalidWithTheirReason) {
    ReplayVerifier verifier;
    const ReplayRecord cleared = ClearedBoard();
    // Several values sit at or near an edge. Cell 15 * 11 = 165 is the first past a board of 15
    // rows, whose last cell is 164, and 7201 frames is one more than the round has. With 6950
    // frames left after an action at 300 the sum is 7250, more than 7200. Cell 3 is occupied
    // because the stage fills row 0.
    const Tamper cases[] = {
        {"points", [](ReplayRecord& r) { r.actions[0].points = 580; }, 0, "action 0: 580 points recorded, 570 computed"},
        {"occupied", [](ReplayRecord& r) { r.actions[0].cell = 3; }, 0,
         "action 0: landing cell 3 (row 0, column 3) is occupied"},
        {"mid-air", [](ReplayRecord& r) { r.actions[0].cell = 5 * 11 + 5; }, 0,
         "action 0: landing cell 60 (row 5, column 5) touches no bubble"},
        {"negative cell", [](ReplayRecord& r) { r.actions[0].cell = -3; }, 0,
         "action 0: landing cell -3 is outside the board"},
        {"past the last row", [](ReplayRecord& r) { r.actions[0].cell = 15 * 11; }, 0,
         "action 0: landing cell 165 is outside the board"},
        {"bullet", [](ReplayRecord& r) { r.actions[0].bullet = 2; }, 0,
         "action 0: bullet 2 recorded, the shooter holds 0 and 1"},
        {"negative frames", [](ReplayRecord& r) { r.actions[0].elapsedFrames = -1; }, 0,
         "action 0: -1 elapsed frames are negative"},
        {"past the end", [](ReplayRecord& r) { r.actions[0].elapsedFrames = 7201; }, 0,
         "action 0: 7201 elapsed frames, beyond the round's 7200"},
        {"after the end", [](ReplayRecord& r) { r.actions.push_back({400, 1, 0, 0}); }, 1,
         "action 1: the round was already over (the board was cleared)"},
        {"board", [](ReplayRecord& r) { r.remainBoard = std::string(11, '1'); }, std::nullopt,
         "final board: the recorded board string differs from the computed one at character 0"},
        {"alphabet", [](ReplayRecord& r) { r.remainBoard = "11#"; }, std::nullopt,
         "final board: character 2 is not a cell code"},
        {"time left", [](ReplayRecord& r) { r.remainFrames = 6950; }, std::nullopt,
         "remaining frames: 6950 recorded, not possible after the last action at 300 elapsed"},
        {"too soon", [](ReplayRecord& r) { r.actions[0].elapsedFrames = 20; }, 0,
         "action 0: resolved 20 frames after the start of play, at least ..."},
        {"seeds", [](ReplayRecord& r) { r.setup.bullet = "1"; }, std::nullopt,
         "malformed seeds: bullet seed: holds 1 codes; a round needs at least 3"},
    };
    for (const Tamper& t : cases) ExpectInvalid(verifier, cleared, t);

    // This record is wrong from the start, so its change does nothing. The clock only counts as
    // used once a shot is recorded: with no actions, the frames left must be the full 7200.
    ReplayRecord none = HandMade("", {}, 7190, "");
    ExpectInvalid(verifier, none,
                  {"no shot", [](ReplayRecord&) {}, std::nullopt,
                   "remaining frames: 7190 recorded, a round with no shot keeps all 7200"});
}

// The same kinds of tampering on a real round of the bot, aimed at its middle.
TEST(Verify, TamperedBotRoundsAreInvalidWithTheirReason) {
    const ReplayRecord genuine = test::BotRecord(11, 4, 60.0f);
    // Leaves room for the search below, which needs an action before k and another after it.
    ASSERT_GE(genuine.actions.size(), 6u);
    ReplayVerifier verifier;
    ASSERT_EQ(verifier.Verify(genuine).verdict, Verdict::Valid);
    // Picks the first scoring action after action 0, or the last but one if it finds none sooner.
    // Starting at 1 keeps k - 1 valid for the backwards case, and stopping at size - 2 keeps k + 1
    // valid for the swap. With six actions, k is from 1 to 4.
    std::size_t k = 1;
    while (k + 2 < genuine.actions.size() && genuine.actions[k].points == 0) ++k;
    // A copy of the untouched action, from which the expected reasons are built.
    const ReplayAction a = genuine.actions[k];
    const std::string at = "action " + std::to_string(k) + ": ";

    // The expected texts are computed from the genuine record, so they hold for whatever round the
    // bot plays. The bullet reason is left open after its first word because the numbers depend on
    // how that round went. Cell 14 * 11 + 5 = 159 lies in the last row, where the bubbles don't
    // reach at action k.
    const Tamper cases[] = {
        {"points", [&](ReplayRecord& r) { r.actions[k].points += 10; }, k,
         at + std::to_string(a.points + 10) + " points recorded, " + std::to_string(a.points) + " computed"},
        {"backwards", [&](ReplayRecord& r) { r.actions[k].elapsedFrames = r.actions[k - 1].elapsedFrames - 1; }, k,
         at + "elapsed frames run backwards (" + std::to_string(genuine.actions[k - 1].elapsedFrames - 1) + " after " +
             std::to_string(genuine.actions[k - 1].elapsedFrames) + ")"},
        {"skipped bullet", [&](ReplayRecord& r) { r.actions[k].bullet += 7; }, k, at + "bullet ..."},
        {"mid-air", [&](ReplayRecord& r) { r.actions[k].cell = 14 * 11 + 5; }, k,
         at + "landing cell 159 (row 14, column 5) touches no bubble"},
        {"board", [&](ReplayRecord& r) { r.remainBoard += std::string(11, '1'); }, std::nullopt, "final board: ..."},
    };
    for (const Tamper& t : cases) ExpectInvalid(verifier, genuine, t);

    // Two actions swapped: the record breaks at one of them, whichever check meets it first.
    ReplayRecord swapped = genuine;
    // Whole actions trade places, elapsed frames included. If the one now at k passes every check,
    // the one after it carries an earlier time, so the break can come no later than k + 1.
    std::swap(swapped.actions[k], swapped.actions[k + 1]);
    VerifyResult r = verifier.Verify(swapped);
    EXPECT_EQ(r.verdict, Verdict::Invalid);
    ASSERT_TRUE(r.action.has_value());
    EXPECT_TRUE(*r.action == k || *r.action == k + 1) << r.reason;

    // A landing moved onto a bubble that the board holds at that moment: the cell the
    // previous shot landed in, when that shot burst nothing and was not the fourth such shot
    // (which pushes a line in and moves every row down).
    int misses = 0;
    // Starts at 1 because each step looks back at the shot before.
    for (std::size_t j = 1; j < genuine.actions.size(); ++j) {
        // Scoring shots are skipped before the count, so misses counts only shots that earned
        // nothing. The bubble of a scoring shot may be gone, which would leave its cell free.
        if (genuine.actions[j - 1].points != 0) continue;
        // The count goes up even when the shot is then passed over, so misses 4, 8 and 12 are
        // skipped. After the pushed-in line the old cell number would point at a different place.
        if (++misses % 4 == 0) continue;
        // If the two cells were equal, the copy would be the genuine record and therefore valid.
        if (genuine.actions[j].cell != genuine.actions[j - 1].cell) {
            ReplayRecord moved = genuine;
            moved.actions[j].cell = genuine.actions[j - 1].cell;
            VerifyResult m = verifier.Verify(moved);
            EXPECT_EQ(m.verdict, Verdict::Invalid);
            EXPECT_EQ(m.action, j);
            // Only the ending is compared, since the cell, row and column before it depend on the
            // round.
            EXPECT_TRUE(m.reason.ends_with("is occupied")) << m.reason;
            break;
        }
    }
}

}  // namespace
}  // namespace zintra
