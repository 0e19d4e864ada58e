#pragma once
// Where the shooter sits, in the board's layout units: the slot a shot leaves from, the swap
// slot below it, and the radius of the arc the two slots swap along; and how fast a shot flies.
// The scene, the aim line, the flight and the slot animation read the same numbers.
#include "engine/base/math.h"

namespace zintra {

inline constexpr engine::Vec2 kStartShotHome{0.0f, -1528.0f};
inline constexpr engine::Vec2 kChangeShotHome{0.0f, -1766.0f};
inline constexpr float kShotSwapRadius = 119.0f;

// How fast a fired bubble flies, in layout units a second. One number for the flight and for
// whatever plans around it (the replay viewer fires a shot its flight time ahead of the frame it
// resolved at): a second copy that drifted would show shots landing before or after their frame.
inline constexpr float kShotSpeed = 3000.0f;

}  // namespace zintra
