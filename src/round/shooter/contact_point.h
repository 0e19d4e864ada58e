#pragma once
// Where a moving bubble first touches a resting one: the shot's centre moves back from P along
// D until it lies `distance` from the target's centre C. Both the aim line's landing choice and
// the flight's stopping point ask this, and must agree to the last bit.
#include <algorithm>
#include <cmath>

#include "engine/base/math.h"

namespace zintra {

struct ContactBackoff {
    float s = 0.0f;        // the contact point is P - D * s
    bool touches = false;  // the line through P along D comes within `distance` of C
};

inline ContactBackoff BackOffToContact(engine::Vec2 P, engine::Vec2 D, engine::Vec2 C, float distance) {
    const engine::Vec2 PC = P - C;
    const float a = engine::Vec2::Dot(D, D);
    if (!(a > 0.0f)) return {};
    const float b = -2.0f * engine::Vec2::Dot(D, PC);
    const float c = engine::Vec2::Dot(PC, PC) - distance * distance;
    const float disc = b * b - 4.0f * a * c;
    // A line that misses by a rounding error still backs off to its closest approach.
    return {(std::sqrt(std::max(0.0f, disc)) - b) / (2.0f * a), disc >= 0.0f};
}

}  // namespace zintra
