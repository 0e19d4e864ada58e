#pragma once
// The round clock as a record sees it. The record keeps whole frames, truncated from the
// countdown's single-precision seconds: e = trunc((max − left) × 60) for an action and
// f = trunc(left × 60) for the time left. These helpers find every clock value that a pair of
// frame counts allows, so the verifier can drive the clock and report the time bonus, which
// depends on the fraction of a frame the record does not hold, as the range it really has.
#include <cstdint>

namespace zintra {

// An inclusive range of the clock's seconds left; empty when no float gives the frames.
struct ClockSpan {
    float lo = 0.0f, hi = 0.0f;
    bool empty = true;
    ClockSpan Intersect(const ClockSpan& other) const;
};

struct IntRange {
    int min = 0, max = 0;
    bool operator==(const IntRange&) const = default;
};

// The frames of a whole round: trunc(max × 60), as the record saved at the start holds them.
int RoundFrames(float roundLength);
// Clock values in [0, roundLength] whose time left truncates to `remainFrames`.
ClockSpan ClockForRemain(int remainFrames, float roundLength);
// Clock values in [0, roundLength] whose elapsed time truncates to `elapsedFrames`.
ClockSpan ClockForElapsed(int elapsedFrames, float roundLength);
// A clock value inside the span, away from its edges when it can be.
float Middle(const ClockSpan& span);
// trunc(left × 100) over the span: the time bonus that the clock values may give.
IntRange TimeBonusRange(const ClockSpan& span);

}  // namespace zintra
