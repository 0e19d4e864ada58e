#pragma once
// A circle collider for the 2D ray casts. It takes part in queries while it is active and enabled
// (pooled, inactive objects drop out by themselves); its layer is its scene object's layer and its
// centre is the object's world position plus `offset`.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class CircleCollider2D : public Component {
public:
    float radius = 50.0f;  // world units
    Vec2 offset;

    Vec2 WorldCenter() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
