#pragma once
// Judges a submitted round by playing it again with the game's own board, shooter and clock,
// headless: each recorded action's bullet is fired along the quickest aim the search finds into
// its recorded landing cell (straight into the cell when no aim is searched or found) and the
// board resolves it by its usual rules. What the record claims is then compared with what the
// board did. Nothing here restates a rule of the round.
//
// A record is "invalid" when a claim is impossible (a bullet that is not in either slot, a
// landing cell that is off the board, taken, or touches nothing, points the board does not
// award, frames that run backwards, past the end or faster than the shots can be played, a
// final board or time left that the round does not end with). It is "suspicious" when every
// claim holds but a person should look: a landing cell that no aim the search tried reaches,
// points that came only through aim windows narrower than a pointer can hold, or a median think
// time between shots that no person has (src/replay/fair_play.h). A genuine round is always
// "valid" or, at worst, "suspicious".
//
// The round's components reach each other through their static instances, which are per
// thread: a verifier owns the one round scene of its thread while it verifies, and verifiers on
// different threads run side by side. A verifier stays on the thread that made it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/replay/fair_play.h"
#include "src/replay/replay_clock.h"
#include "src/replay/replay_record.h"

namespace zintra {

enum class Verdict { Valid, Suspicious, Invalid };
const char* VerdictName(Verdict v);

struct VerifyOptions {
    bool searchReachability = true;
    int maxTracesPerAction = 4096;
    // Across one record: a base and a share per action, so that the worst record costs a few
    // times what a genuine one of its length does (a genuine action takes about 40 traces, one
    // that no aim reaches the whole of maxTracesPerAction), never more than the cap. Actions
    // left unsearched when it runs out make the record suspicious, never valid.
    long tracesPerRecordBase = 4096;
    int tracesPerRecordAction = 192;
    long maxTracesPerRecord = 400000;
    // When both shooter slots hold the same bullet number, the record does not say which was
    // fired; so many re-plays (without the search) may be spent trying the other slot.
    int maxSlotReplays = 256;
    // Radians: a scoring landing whose widest aim window is narrower is flagged.
    double pointerResolution = kPointerResolution;
};

// One action that makes a record suspicious, with the points it brought.
struct FlaggedAction {
    std::size_t action = 0;
    int points = 0;
    std::string reason;
};

struct VerifyResult {
    Verdict verdict = Verdict::Invalid;
    std::optional<std::size_t> action;  // the first failing action (or first flagged one)
    std::string reason;                 // empty when valid; every flag, "; " between them
    int gameScore = 0;                  // the points the board awarded for the shots
    IntRange timeBonusScore;
    int clearBoardScore = 0;
    IntRange score;                     // gameScore plus the bonuses
    long traces = 0;                    // traces spent by the reachability search

    // Per action, as far as the record was played: the least frames it can follow the one
    // before (or the start of play) along the quickest aims found, the least no aim beats, and
    // the widest aim window found into its cell in radians (negative when not searched or none
    // was found). Think times are read over the first.
    std::vector<int> leastFrames;
    std::vector<int> provenFrames;
    std::vector<double> aimWindows;
    ThinkTime thinkTime;                       // over the actions played
    std::vector<FlaggedAction> unreachable;    // no aim found, or not searched for want of budget
    std::vector<FlaggedAction> narrowAims;     // points only through sub-pointer aim windows
    std::vector<FlaggedAction> quickShots;     // sooner than the quickest aims found allow

    // {"verdict":..,"score":[min,max],"gameScore":..,"timeBonusScore":[min,max],
    //  "clearBoardScore":..,"action":..|null,"reason":"..","thinkTime":{"min","median","max"},
    //  "leastFrames":[..],"provenFrames":[..],"aimWindows":[..|null],
    //  "unreachable":[{"action","points","reason"}],"narrowAims":[{"action","points","window"}],
    //  "quickShots":[{"action","points","reason"}]}
    std::string ToJson() const;
};

class ReplayVerifier {
public:
    ReplayVerifier();
    ~ReplayVerifier();
    ReplayVerifier(const ReplayVerifier&) = delete;
    ReplayVerifier& operator=(const ReplayVerifier&) = delete;

    VerifyResult Verify(const ReplayRecord& record, const VerifyOptions& options = {});

private:
    struct Round;
    struct Pass;
    struct Playthrough;
    VerifyResult Play(const ReplayRecord& record, const VerifyOptions& options, Pass& pass);
    std::unique_ptr<Round> round_;
};

}  // namespace zintra
