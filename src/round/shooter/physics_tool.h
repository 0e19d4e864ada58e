#pragma once
// Static ray-cast helpers over the engine's 2D colliders, for scripts and tools. A "3D" cast
// here runs in the plane of the UI (z is ignored); a cast from the camera through the pointer is
// a point query at the pointer's world position. Nothing in the round calls these.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/base/math.h"

namespace engine {
class Camera;
class CircleCollider2D;
}

namespace zintra {

using UiCamera = engine::Camera;  // as in src/round/scene/round_ui.h

struct PhysicsHit {
    engine::CircleCollider2D* collider = nullptr;
    engine::Vec3 point;
    float distance = 0.0f;
};

class PhysicsTool {
public:
    // Camera used to turn the pointer into a world point; none: screen = world.
    static inline const UiCamera* mainCamera = nullptr;
    // Receives the debug line of LineCastLayer (from, to); empty: not drawn.
    static inline std::function<void(engine::Vec3, engine::Vec3)> debugLine;

    static bool Linecast(engine::Vec3 beginPos, engine::Vec3 endPos, PhysicsHit& hitInfo);
    static std::optional<PhysicsHit> RayCastLayer(float distance, int layer);
    static std::optional<PhysicsHit> RayCastLayers(float distance, uint32_t layer);
    static std::optional<PhysicsHit> LineCastLayer(engine::Vec3 origin, engine::Vec3 drection, float distance, int layer);
    static std::optional<PhysicsHit> LineCastLayers(engine::Vec3 origin, engine::Vec3 drection, float distance,
                                                    uint32_t layer);
};

}  // namespace zintra
