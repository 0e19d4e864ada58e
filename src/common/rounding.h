#pragma once
// The two roundings the game's texts and numbers use. Which one applies is part of each helper's
// contract: timestamps, angles and colour bytes round halves to even; RoundChinese rounds halves
// up, as players expect of a displayed amount.
#include <cmath>

namespace zintra {

// Nearest integer, halves to the even neighbour: 127.5 -> 128, 126.5 -> 126, -0.5 -> -0.
// Independent of the floating-point rounding mode (std::nearbyint would depend on it).
inline double RoundHalfEven(double v) {
    if (std::fabs(v - std::trunc(v)) == 0.5) return 2.0 * std::round(v / 2.0);
    return std::round(v);
}

// floor(v + 0.5): halves towards positive infinity.
inline double RoundHalfUp(double v) { return std::floor(v + 0.5); }

}  // namespace zintra
