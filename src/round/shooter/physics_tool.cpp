/*
 * Turns lines and pointer positions into queries on the current world's 2D colliders and returns
 * the answer as a PhysicsHit. The line helpers go through Cast and the pointer helpers through
 * PointerCast; both report a miss when there is no current world. The forms for a single layer
 * turn its number into a mask first, while the plural forms take a ready mask.
 */
#include "src/round/shooter/physics_tool.h"

#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/physics/physics_2d.h"
#include "src/round/scene/round_ui.h"

namespace zintra {

namespace {
std::optional<PhysicsHit> Cast(engine::Vec3 origin, engine::Vec3 direction, float distance, uint32_t mask) {
    engine::World* world = engine::World::Current();
    if (!world) return std::nullopt;
    engine::RaycastHit2D hit = engine::Physics2D::Raycast(*world, origin.xy(), direction.xy(), distance, mask);
    if (!hit) return std::nullopt;
    // The cast is flat, so the hit point borrows its z from the origin.
    return PhysicsHit{hit.collider, {hit.point.x, hit.point.y, origin.z}, hit.distance};
}

std::optional<PhysicsHit> PointerCast(uint32_t mask) {
    engine::World* world = engine::World::Current();
    if (!world) return std::nullopt;
    engine::Vec2 p = world->input.mousePosition();
    if (PhysicsTool::mainCamera) p = PhysicsTool::mainCamera->ScreenToWorldPoint({p.x, p.y, 0.0f}).xy();
    auto hits = engine::Physics2D::OverlapPointAll(*world, p, mask);
    if (hits.empty()) return std::nullopt;
    // Only the first overlapping collider is reported, and the distance is 0 because no ray has
    // travelled.
    return PhysicsHit{hits.front(), {p.x, p.y, 0.0f}, 0.0f};
}
}  // namespace

// On a miss hitInfo keeps its old contents, so read it only after a true return.
bool PhysicsTool::Linecast(engine::Vec3 beginPos, engine::Vec3 endPos, PhysicsHit& hitInfo) {
    engine::Vec3 d = endPos - beginPos;
    auto hit = Cast(beginPos, d, d.xy().Magnitude(), engine::Layers::kAll);
    if (!hit) return false;
    hitInfo = *hit;
    return true;
}

std::optional<PhysicsHit> PhysicsTool::RayCastLayer(float /*distance*/, int layer) {
    return PointerCast(engine::Layers::MaskOf(layer));
}

std::optional<PhysicsHit> PhysicsTool::RayCastLayers(float /*distance*/, uint32_t layer) { return PointerCast(layer); }

std::optional<PhysicsHit> PhysicsTool::LineCastLayer(engine::Vec3 origin, engine::Vec3 drection, float distance,
                                                     int layer) {
    if (debugLine) debugLine(origin, origin + drection * distance);
    return Cast(origin, drection, distance, engine::Layers::MaskOf(layer));
}

std::optional<PhysicsHit> PhysicsTool::LineCastLayers(engine::Vec3 origin, engine::Vec3 drection, float distance,
                                                      uint32_t layer) {
    return Cast(origin, drection, distance, layer);
}

}  // namespace zintra
