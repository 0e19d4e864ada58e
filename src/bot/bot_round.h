#pragma once
// One whole round played by the autoplay bot, headless in a world of its own, at 60 frames per
// second unless its options give another step or a device's clock: what a test, a benchmark or
// a soak run needs to produce genuine records unattended. The round's components reach each
// other through their static instances, so no other round scene may be live meanwhile. Unless
// the options turn it off, the process-wide preference store receives the record, as in the
// game; that store belongs to one thread at a time, so such bot rounds on several threads at
// once corrupt it (the verifier's rounds, which store nothing, may run on many).
#include <string>

#include "src/bot/autoplay_bot.h"
#include "src/replay/headless_round.h"
#include "src/replay/round_setup.h"

namespace zintra {

struct BotRoundResult {
    bool started = false;  // false: the seeds were refused
    bool ended = false;    // the end callback ran before the time limit
    std::string gameVideo; // the record as the game stores it
    int score = 0, gameScore = 0, timeBonusScore = 0, clearBoardScore = 0;
    bool isAllCleared = false, isOutSpace = false;
    int shots = 0, swaps = 0;
};

struct BotRoundOptions {
    // Seconds of play after which the round is left, ended or not; 0: the round's length and
    // enough for its last shot and end to play out.
    double limitSeconds = 0.0;
    // The round's frames (a fixed step or a device's clock) and whether it stores its record.
    HeadlessRoundOptions round;
};

// Plays until the round has ended or the limit's seconds of play have passed.
BotRoundResult PlayBotRound(const RoundSetup& setup, const AutoplaySettings& bot, const BotRoundOptions& options = {});

}  // namespace zintra
