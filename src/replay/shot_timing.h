#pragma once
// How quickly a recorded shot could have followed the one before it, measured by playing it:
// the verifier fires every shot at the first frame the shooter allows, in a world stepped at the
// shortest frame any client runs, and counts the frames that the round's own flight, shake,
// chain waves, line push and slot animations take. Nothing here restates a duration of the
// round; the one number of the flight it reads is the shot's speed (kShotSpeed, the flight's
// own), for the straight flight that no aim beats.
//
// Two bounds come of it, in seconds of game time:
//  - the proven one: the shot flown straight from the shooter (shorter than any real path into
//    the cell) and only the waits that do not depend on a flight the record does not show. No
//    client at any frame rate beats it: a record faster than it is impossible.
//  - the found-aim one: the shot flown along the quickest aim the search found into the cell,
//    with everything the shooter waits on before it can aim again (the slot animation that the
//    previous shot started included). A real client beats it only through an aim the search
//    missed, so a record faster than it is looked at, not refused.
//
// Frames below are frames of the verifier's world, counted from the frame in which the shot was
// fired (a shot fired between two frames counts as fired in the earlier one: its flight moves
// first in the next, as after a release in the earlier frame's update).

namespace zintra {

// The shortest frame a client runs: the fastest displays refresh at 240 Hz, and the engine
// hands out no shorter frame than the display gives. Any longer frame, steady or not, only adds
// game time to a wait counted in frames and never shortens one counted in seconds.
inline constexpr double kFinestFrameSeconds = 1.0 / 240.0;

// The record counts frames of 1/60 s of the round's clock, whatever the client's frame rate.
inline constexpr double kRecordFramesPerSecond = 60.0;

struct ShotFrames {
    int resolved = 0;  // until the board recorded the shot (the frame its elapsed time is read)
    // Of those, the frames in which the round's clock ran: a shot that clears the board stops
    // the clock when the clear is found, before its bursts play out and it is recorded.
    int clockFrames = 0;
    int shotEnded = 0;     // until the shot let go of the shooter: later than `resolved` when it
                           // pushes a new line in
    int landed = 0;        // until the flown bubble sat in its cell
    int slotsSettled = 0;  // until the slot animation that the shot started had ended
    int ready = 0;         // until the shooter could aim again (every lock open)
    int swap = 0;          // frames the swap to this shot's bullet took before it (0: no swap)
    // Whether the shot flew along an aim the search found; when not, it flew straight, and
    // only the proven bound is known of it.
    bool alongFoundAim = false;
    // Seconds of the straight flight no aim beats (the one played lasted `landed` frames).
    double straightSeconds = 0.0;
};

struct ShotBound {
    double provenSeconds = 0.0;
    double foundSeconds = 0.0;
};

// The least game time between the resolution of `previous` and that of `current` (of the start
// of play for the first shot): the next shot is fired no sooner than the previous one has let go
// of the shooter and a line has been shown and released.
ShotBound LeastTimeBetween(const ShotFrames* previous, const ShotFrames& current);

// A bound in whole frames of the record: the least difference of two truncated frame counts
// that `seconds` apart can give.
int RecordFrames(double seconds);

// A release fires only a line that the shooter showed in an earlier frame, and every lock
// (flight, line push, slot animation) opens in the tasks of a frame, after the shooter's own
// update: the line can show in the next frame at the earliest and be released in the one after.
inline constexpr int kAimAndReleaseFrames = 2;

// The record's frames truncate a single-precision countdown that loses up to half a unit in
// the last place at every frame's subtraction. Between two actions that error stays far below
// a frame, but it can still tip one truncation across a whole frame: one frame is allowed.
inline constexpr int kFrameTolerance = 1;
// A wait counted in seconds ends in the first frame at or past its end: stepped evenly at the
// finest frame it overruns by up to a frame, which a client whose frames vary could land exactly
// on. A shot waits so on its flight's legs, its shake and its chain, a handful of finest frames
// in all: one record frame covers them.
inline constexpr int kFramePacingTolerance = 1;

}  // namespace zintra
