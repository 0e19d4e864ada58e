#pragma once
// The parents of a transform, read once: then the world position of a child of theirs costs a
// few multiplications instead of a walk up the tree that rebuilds every parent's matrix. It is
// what Transform::position() gives, to the bit (the same products, in the same order), as long as
// none of the parents moves, turns or scales meanwhile. The ray casts use it for the colliders'
// centres under a still scene, the aim's trace for its probe.
#include "engine/base/math.h"
#include "engine/core/transform.h"

namespace engine {

class FixedParents {
public:
    explicit FixedParents(const Transform* parent);

    const Transform* parent() const { return parent_; }
    // `child.position().xy()`, for a child of `parent()`.
    Vec2 PositionOf(const Transform& child) const;

private:
    static constexpr int kDepth = 16;  // deeper trees take the walk
    Vec2 Products(const Transform& child) const;

    const Transform* parent_;
    Affine2 chain_[kDepth];  // the parents' local matrices, nearest first
    int depth_ = 0;
    bool walk_ = false;
    // UI parents mostly only shift: then a child's point that is finite and not zero gets the
    // products' very bits from the shifts' sums (see PositionOf). The shifts that are not zero,
    // nearest first; shiftsOnly_ says every parent is one.
    Vec2 shifts_[kDepth];
    int shiftCount_ = 0;
    bool shiftsOnly_ = false;
    // The linear part of the last child's world matrix, for its own turn and scale.
    mutable float own_[3] = {};
    mutable Affine2 world_;
    mutable bool cached_ = false;
};

}  // namespace engine
