#include "src/replay/shot_timing.h"

#include <algorithm>
#include <cmath>

namespace zintra {

ShotBound LeastTimeBetween(const ShotFrames* previous, const ShotFrames& current) {
    const double h = kFinestFrameSeconds;
    // The clock runs through the whole flight (nothing stops it before a bubble lands), so the
    // straight flight replaces the flown one in the clock's frames.
    const double clock = current.clockFrames * h;
    const double provenClock = std::max(0.0, clock - current.landed * h + current.straightSeconds);
    const double aim = kAimAndReleaseFrames * h;
    // How long the shooter is held before the line can show: for the proven bound, and for the
    // found-aim one (never shorter).
    double held = 0.0, heldFound = 0.0;
    if (!previous) {
        // Play starts unlocked, before its first frame, and a swap tapped in that frame locks
        // it again.
        held = heldFound = current.swap > 0 ? (1 + current.swap) * h : 0.0;
    } else {
        // Proven: only the previous shot's own hold on the shooter, which no flight changes. The
        // slot animation it started runs from its release, so a longer flight than the one played
        // hides it, and a swap may run during that flight.
        held = std::max(0, previous->shotEnded - previous->resolved) * h;
        // Found: the shooter as the quickest found aims leave it, and a swap that can start only
        // once the previous slot animation has ended. A straight flight is quicker than any real
        // one and would overstate how long its slot animation holds the shooter after it.
        int unlocked = previous->shotEnded;
        if (previous->alongFoundAim) {
            unlocked = std::max(previous->ready, previous->shotEnded);
            if (current.swap > 0) unlocked = std::max(unlocked, previous->slotsSettled + current.swap);
        }
        heldFound = std::max(0, unlocked - previous->resolved) * h;
    }
    ShotBound bound;
    bound.provenSeconds = held + aim + provenClock;
    bound.foundSeconds = current.alongFoundAim ? heldFound + aim + std::max(clock, provenClock) : bound.provenSeconds;
    return bound;
}

int RecordFrames(double seconds) {
    // Two truncated counts Δ apart differ by floor(Δ) or more; a hair below a whole frame is
    // that frame, as sums of float frame times land on either side of it.
    return std::max(0, static_cast<int>(std::floor(seconds * kRecordFramesPerSecond + 1e-6)));
}

}  // namespace zintra
