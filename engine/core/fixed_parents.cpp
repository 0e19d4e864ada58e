#include "engine/core/fixed_parents.h"

#include <cstring>

namespace engine {

FixedParents::FixedParents(const Transform* parent) : parent_(parent) {
    for (const Transform* p = parent; p; p = p->parent()) {
        if (depth_ == kDepth) {
            walk_ = true;
            return;
        }
        chain_[depth_++] = p->localMatrix();
    }
}

Vec2 FixedParents::PositionOf(const Transform& child) const {
    if (walk_) return child.position().xy();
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
