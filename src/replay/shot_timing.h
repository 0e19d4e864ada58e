#pragma once
// How quickly a recorded shot could have followed the one before it, measured by playing it:
// the verifier fires every shot at the first frame the shooter allows, along the quickest
// flight any aim into its cell can have, in a world stepped at the fastest frame rate the
// client runs (the round's own target rate), and counts the frames that the round's own
// flight, shake, chain waves and line push take. Nothing here restates a duration of the round.
//
// Frames below are frames of that world, counted from the frame in which the shot was fired (a
// shot fired between two frames counts as fired in the earlier one: its flight moves first in
// the next, as after a release in the earlier frame's update).

namespace zintra {

struct ShotFrames {
    int resolved = 0;  // until the board recorded the shot (the frame its elapsed time is read)
    // Of those, the frames in which the round's clock ran: a shot that clears the board stops
    // the clock when the clear is found, before its bursts play out and it is recorded.
    int clockFrames = 0;
    int shotEnded = 0;  // until the shot let go of the shooter: later than `resolved` when it
                        // pushes a new line in
    int swap = 0;       // frames the swap to this shot's bullet took before it (0: no swap)
};

// The least frames between the resolution of `previous` and that of `current`: the next shot
// is fired no sooner than the previous one has let go of the shooter and a line has been shown
// and released. A swap may overlap the previous flight, whose real length the record does not
// tell, so it counts only before the first shot, whose count runs from the start of play.
int LeastFramesBetween(const ShotFrames* previous, const ShotFrames& current);

// A release fires only a line that the shooter showed in an earlier frame, and every lock
// (flight, line push, slot animation) opens in the tasks of a frame, after the shooter's own
// update: the line can show in the next frame at the earliest and be released in the one after.
inline constexpr int kAimAndReleaseFrames = 2;

// The record's frames truncate a single-precision countdown that loses up to half a unit in
// the last place at every frame's subtraction. Between two actions that error stays far below
// a frame, but it can still tip one truncation across a whole frame: one frame is allowed.
inline constexpr int kFrameTolerance = 1;

}  // namespace zintra
