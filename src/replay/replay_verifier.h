#pragma once
// Judges a submitted round by playing it again with the game's own board, shooter and clock,
// headless: each recorded action's bullet is fired straight into its recorded landing cell and
// the board resolves it by its usual rules. What the record claims is then compared with what
// the board did. Nothing here restates a rule of the round.
//
// A record is "invalid" when a claim is impossible (a bullet that is not in either slot, a
// landing cell that is off the board, taken, or touches nothing, points the board does not
// award, frames that run backwards or past the end, a final board or time left that the round
// does not end with). It is "suspicious" when every claim holds but a landing cell could not be
// reached by any aim the search tried: that needs a person, since a narrow window between two
// bubbles can slip through a finite search. A genuine round is always "valid" or, at worst,
// "suspicious".
//
// The round's components reach each other through their static instances, which are per
// thread: a verifier owns the one round scene of its thread while it verifies, and verifiers on
// different threads run side by side. A verifier stays on the thread that made it.
#include <memory>
#include <optional>
#include <string>

#include "src/replay/replay_clock.h"
#include "src/replay/replay_record.h"

namespace zintra {

enum class Verdict { Valid, Suspicious, Invalid };
const char* VerdictName(Verdict v);

struct VerifyOptions {
    bool searchReachability = true;
    int maxTracesPerAction = 4096;
    // Across one record, so that a long hostile record costs bounded time. Actions left
    // unsearched when it runs out make the record suspicious, never valid.
    long maxTracesPerRecord = 400000;
};

struct VerifyResult {
    Verdict verdict = Verdict::Invalid;
    std::optional<std::size_t> action;  // the first failing action (or first unreachable one)
    std::string reason;                 // empty when valid
    int gameScore = 0;                  // the points the board awarded for the shots
    IntRange timeBonusScore;
    int clearBoardScore = 0;
    IntRange score;                     // gameScore plus the bonuses
    long traces = 0;                    // traces spent by the reachability search

    // {"verdict":..,"score":[min,max],"gameScore":..,"timeBonusScore":[min,max],
    //  "clearBoardScore":..,"action":..|null,"reason":".."}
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
    std::unique_ptr<Round> round_;
};

}  // namespace zintra
