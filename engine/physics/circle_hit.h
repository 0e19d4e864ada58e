#pragma once
// Where a ray meets one circle, as every cast computes it: the linear scan and the banded index
// must agree bit for bit, so there is one formula, here. Built into deterministic libraries only
// (no multiply-add contraction).
#include <cmath>

#include "engine/base/math.h"

namespace engine::detail {

// Whether the ray from `origin` along the unit `d` meets the circle, and at what distance `t`
// (0 when it starts inside). A circle behind the origin is missed.
inline bool CircleHitDistance(Vec2 origin, Vec2 d, Vec2 centre, float r, float& t) {
    const Vec2 m = origin - centre;
    const float cc = Vec2::Dot(m, m) - r * r;
    if (cc <= 0.0f) {
        t = 0.0f;  // starts inside
        return true;
    }
    const float b = Vec2::Dot(m, d);
    if (b >= 0.0f) return false;  // moving away
    const float disc = b * b - cc;
    if (disc < 0.0f) return false;
    t = -b - std::sqrt(disc);
    if (t < 0.0f) t = 0.0f;
    return true;
}

}  // namespace engine::detail
