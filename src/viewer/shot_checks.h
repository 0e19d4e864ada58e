#pragma once
// What the verifier said about each shot of a record, in the form the replay viewer shows it,
// and the cells a player could have reached instead of an unreachable one.
#include <cstddef>
#include <string>
#include <vector>

#include "src/replay/replay_verifier.h"

namespace zintra {

class ShottingLine;

enum class ShotCheck {
    Accepted,     // every claim of the shot holds
    Unreachable,  // the claims hold but no aim the search tried lands in its cell
    NarrowAim,    // its points came only through an aim window narrower than a pointer holds
    Rejected,     // a claim of the shot is impossible
    Unchecked,    // after a rejected shot: the verifier stopped before it
};
const char* ShotCheckName(ShotCheck check);

struct ShotVerdict {
    ShotCheck check = ShotCheck::Accepted;
    std::string reason;  // the verifier's words for an unreachable or rejected shot
};

// One entry per recorded action.
std::vector<ShotVerdict> ShotVerdicts(const VerifyResult& result, std::size_t actionCount);

// The shot where playback must stop for a person to look: the first one flagged or rejected,
// or actionCount when every shot was accepted.
std::size_t FirstStop(const std::vector<ShotVerdict>& verdicts);

// Up to `count` cells that some valid aim reaches on the live board, nearest first to `cell`
// (row × kColumnCount + column; distance between cell centres). The sweep traces `directions` aims; it
// moves the shooter's path and prediction fields and leaves the board untouched.
std::vector<int> NearestReachableCells(ShottingLine& shooter, int cell, std::size_t count, int directions = 1440);

}  // namespace zintra
