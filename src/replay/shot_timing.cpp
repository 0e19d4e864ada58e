#include "src/replay/shot_timing.h"

#include <algorithm>

namespace zintra {

int LeastFramesBetween(const ShotFrames* previous, const ShotFrames& current) {
    // Unlocked, at the earliest, this many frames after the previous resolution; play starts
    // unlocked, before its first frame, and a swap tapped in that frame locks it again.
    const int unlocked = previous ? std::max(0, previous->shotEnded - previous->resolved)
                                  : current.swap > 0 ? 1 + current.swap : 0;
    const int fired = unlocked + kAimAndReleaseFrames;
    return fired + current.clockFrames;
}

}  // namespace zintra
