#include "engine/core/fixed_parents.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine {

namespace {
// Finite, and not a negative zero. For such a point a parent that only shifts, 1*x + (±0)*y + tx,
// is exactly x + tx, and a product of the point with a finite linear part and zeros,
// a*0 + c*0 + x, is x: a zero added to a number leaves it as it is, and to +0 it gives +0. A
// negative zero or a value that is not finite takes the products, whose signs of zero and NaNs
// the sums would not keep.
[[gnu::always_inline]] inline bool Plain(float x, float y) {
    constexpr uint32_t kExponent = 0x7f800000u, kNegativeZero = 0x80000000u;
    const uint32_t bx = std::bit_cast<uint32_t>(x), by = std::bit_cast<uint32_t>(y);
    return (bx & kExponent) != kExponent && (by & kExponent) != kExponent && bx != kNegativeZero &&
           by != kNegativeZero;
}
// A turn or scale whose products stay finite: a turn past 1e30 degrees could overflow on its
// way to radians.
[[gnu::always_inline]] inline bool Tame(float turn, float sx, float sy) {
    constexpr uint32_t kExponent = 0x7f800000u;
    return std::fabs(turn) <= 1e30f && (std::bit_cast<uint32_t>(sx) & kExponent) != kExponent &&
           (std::bit_cast<uint32_t>(sy) & kExponent) != kExponent;
}
bool OnlyShifts(const Affine2& m) { return m.a == 1.0f && m.b == 0.0f && m.c == 0.0f && m.d == 1.0f; }
}  // namespace

FixedParents::FixedParents(const Transform* parent) : parent_(parent) {
    shiftsOnly_ = true;
    for (const Transform* p = parent; p; p = p->parent()) {
        if (depth_ == kDepth) {
            walk_ = true;
            return;
        }
        const Affine2& m = chain_[depth_++] = p->localMatrix();
        shiftsOnly_ = shiftsOnly_ && OnlyShifts(m);
        if (m.tx != 0.0f || m.ty != 0.0f) shifts_[shiftCount_++] = {m.tx, m.ty};
    }
}

Vec2 FixedParents::PositionOf(const Transform& child) const {
    if (walk_) return child.position().xy();
    // The child's own linear part only counts through a*0 + c*0, which a finite one makes a zero.
    if (shiftsOnly_ && Tame(child.localRotationZ, child.localScale.x, child.localScale.y)) {
        float x = child.localPosition.x, y = child.localPosition.y;
        bool plain = Plain(x, y);
        for (int i = 0; i < shiftCount_ && plain; ++i) {
            x += shifts_[i].x;
            y += shifts_[i].y;
            plain = Plain(x, y);
        }
        if (plain) return {x, y};
    }
    return Products(child);
}

Vec2 FixedParents::Products(const Transform& child) const {
    // Transform::localToWorldMatrix folds the parents in, nearest first: m = parent * m. The
    // translation of each product is the parent's map of the one before, so it is carried alone,
    // starting from the child's local matrix's, which is its local position.
    float x = child.localPosition.x, y = child.localPosition.y;
    for (int i = 0; i < depth_; ++i) {
        const Affine2& p = chain_[i];
        const float nx = p.a * x + p.c * y + p.tx;
        const float ny = p.b * x + p.d * y + p.ty;
        x = nx, y = ny;
    }
    // position() applies the whole matrix to the origin, so its linear part still counts (for
    // the sign of a zero, or a product that overflowed); children mostly share theirs, which
    // follows from their turn and scale alone.
    const float key[3] = {child.localRotationZ, child.localScale.x, child.localScale.y};
    if (!cached_ || std::memcmp(key, own_, sizeof key) != 0) {
        Affine2 m = child.localMatrix();
        for (int i = 0; i < depth_; ++i) m = chain_[i] * m;
        std::memcpy(own_, key, sizeof key);
        world_ = m;
        cached_ = true;
    }
    Affine2 world = world_;
    world.tx = x;
    world.ty = y;
    return world.Apply({}).xy();
}

}  // namespace engine
