#pragma once
// The fair-play rules of the verifier that no single shot breaks: how long the player thought
// between shots, and how narrow the aims were that brought the points. They make a round
// "suspicious" (a person looks at it), never "invalid": a genuine player can be quick or lucky.
#include <cstddef>
#include <string>
#include <vector>

namespace zintra {

// A round whose median think time per shot is below this is superhuman (seconds).
inline constexpr double kSuperhumanMedianThink = 0.15;

// The finest aim a pointer can hold, in radians: one pixel of pointer movement at the farthest
// point of the board from the shooter (about 1,900 units at the reference 1080 × 1920 layout,
// where a unit is a pixel) is 5e-4 rad; a finger does worse. A landing whose every aim window is
// narrower than a tenth of that needs sub-pixel aiming and is flagged when it brought points.
inline constexpr double kPointerResolution = 5e-5;

struct ThinkTime {
    std::size_t shots = 0;  // 0: the record has no shot
    double min = 0.0, median = 0.0, max = 0.0;  // seconds
};

// The middle value, or the mean of the middle two for an even count; the values must not be empty.
double Median(std::vector<double> values);

// Min, median and max of the think times.
ThinkTime SummariseThinkTime(std::vector<double> seconds);

// Why the think times are superhuman, or an empty text.
std::string SuperhumanThinkReason(const ThinkTime& t);

}  // namespace zintra
