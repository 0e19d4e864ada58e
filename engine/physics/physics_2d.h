#pragma once
// 2D physics queries against circle colliders. Plain single-precision geometry, built without
// FMA contraction, so that every device computes the same hits bit for bit.
#include <cstdint>
#include <vector>

#include "engine/base/math.h"

namespace engine {

class CircleCollider2D;
class World;

struct RaycastHit2D {
    CircleCollider2D* collider = nullptr;  // none: nothing was hit
    Vec2 point;                            // where the ray meets the circle
    Vec2 normal;                           // unit, away from the circle's centre
    float distance = 0.0f;                 // along the ray from its origin
    explicit operator bool() const { return collider != nullptr; }
};

namespace Physics2D {

// The first collider on a layer of `layerMask` that the ray from `origin` along `direction`
// meets within `distance`. A ray that starts inside a circle hits it at its origin (distance 0).
// Equal distances go to the collider that was enabled first, so the answer never depends on
// anything but the scene. A zero direction hits nothing.
RaycastHit2D Raycast(World& world, Vec2 origin, Vec2 direction, float distance, uint32_t layerMask);

// Every collider on a layer of `layerMask` whose circle contains `point`, in enabling order.
std::vector<CircleCollider2D*> OverlapPointAll(World& world, Vec2 point, uint32_t layerMask);

// The colliders of `world` that take part in queries, in enabling order.
const std::vector<CircleCollider2D*>& Colliders(World& world);

// While one is alive, the queries on `world` from this thread compute each collider's centre
// once and reuse it: for a caller that casts several rays at a scene it does not move meanwhile
// (the aim's trace). Moving, enabling or disabling a collider or any of its parents while one
// is alive, or changing its radius or layer, is a programming error. Nested scopes share the outermost one's centres.
// The colliders are also sorted into an index that a ray walks instead of all of them, once a
// scene has had a few rays, or at once when the caller says it will cast many (a search).
class StillScene {
public:
    explicit StillScene(World& world, bool manyRays = false);
    ~StillScene();
    StillScene(const StillScene&) = delete;
    StillScene& operator=(const StillScene&) = delete;
};

}  // namespace Physics2D
}  // namespace engine
