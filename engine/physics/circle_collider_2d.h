#pragma once
// A circle collider for the 2D ray casts. It takes part in queries while it is active and enabled
// (pooled, inactive objects drop out by themselves); its layer is its scene object's layer and its
// centre is the object's world position plus `offset`.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/base/math.h"

namespace engine {

class CircleCollider2D : public Component {
public:
    float radius = 50.0f;  // world units
    Vec2 offset;

    Vec2 WorldCenter() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    // Counts enablings on this thread: a world's list of colliders, in enabling order, is sorted
    // by it, so that a collider leaving it is found without a walk.
    uint64_t enabled_ = 0;
};

}  // namespace engine
