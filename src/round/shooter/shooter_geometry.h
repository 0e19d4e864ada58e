#pragma once
// Where the shooter sits, in the board's layout units: the slot a shot leaves from, the swap
// slot below it, and the radius of the arc the two slots swap along. The scene, the aim line
// and the slot animation read the same numbers.
#include "engine/base/math.h"

namespace zintra {

inline constexpr engine::Vec2 kStartShotHome{0.0f, -1528.0f};
inline constexpr engine::Vec2 kChangeShotHome{0.0f, -1766.0f};
inline constexpr float kShotSwapRadius = 119.0f;

}  // namespace zintra
