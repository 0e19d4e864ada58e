#include "engine/physics/physics_2d.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/core/thread_registry.h"
#include "engine/core/world.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/circle_hit.h"
#include "engine/core/fixed_parents.h"
#include "engine/physics/ray_bands.h"

namespace engine {
namespace {

// Live colliders per world; a world and its colliders stay on one thread. A world's list goes
// away with its last collider.
using ColliderLists = ThreadRegistry<std::unordered_map<const World*, std::vector<CircleCollider2D*>>, CircleCollider2D>;
std::unordered_map<const World*, std::vector<CircleCollider2D*>>& Registry() { return ColliderLists::Get(); }

bool OnMask(const CircleCollider2D* c, uint32_t mask) {
    return (Layers::MaskOf(c->sceneObject().layer()) & mask) != 0;
}

// What the queries read of each collider of one world under a StillScene, by its place in the
// world's list, packed so that a ray walks one array rather than the colliders and their owners.
struct StillEntry {
    const CircleCollider2D* collider = nullptr;
    uint32_t mask = 0;
    float radius = 0.0f;
    bool hasCentre = false;
    Vec2 centre;
};
struct StillColliders {
    const World* world = nullptr;
    int depth = 0;
    // The world's list, looked up once: it cannot change while the scene is still.
    const std::vector<CircleCollider2D*>* colliders = nullptr;
    std::vector<StillEntry> entries;
    // The banded index of the colliders on one mask, built once a scene has had a few rays on
    // it (a single trace of a frame's aim casts too few to pay for it), or on the first ray of
    // a scene that was said to get many.
    int rays = 0;
    bool banded = false;  // tried: `bands` holds the index of `bandsMask`, if it could be built
    uint32_t bandsMask = 0;
    detail::RayBands bands;
    std::optional<FixedParents> parents;  // of the last centre worked out
    std::vector<detail::BandCircle> circles;  // the index's input, kept for the next scene
};
constexpr int kRaysBeforeBands = 4;
thread_local StillColliders still;

bool IsStill(const World& world) { return still.depth > 0 && still.world == &world; }

StillEntry& StillEntryOf(std::size_t index, const CircleCollider2D* c) {
    if (still.entries.size() <= index) still.entries.resize(index + 1);
    StillEntry& e = still.entries[index];
    if (e.collider != c) e = {c, Layers::MaskOf(c->sceneObject().layer()), c->radius, false, {}};
    return e;
}

// Nothing moves meanwhile: the parents' matrices are read once for all their children (the
// board's bubbles share theirs) rather than again for every centre.
Vec2 StillCentre(StillEntry& e) {
    if (!e.hasCentre) {
        const Transform& t = e.collider->transform();
        if (!still.parents || still.parents->parent() != t.parent()) still.parents.emplace(t.parent());
        e.centre = still.parents->PositionOf(t) + e.collider->offset;  // as WorldCenter()
        e.hasCentre = true;
    }
    return e.centre;
}

// The still scene's index for `layerMask`, when there is one (or it is time to build it).
const detail::RayBands* StillBands(const std::vector<CircleCollider2D*>& colliders, uint32_t layerMask) {
    if (still.banded) return still.bandsMask == layerMask && still.bands.ready() ? &still.bands : nullptr;
    if (still.rays < kRaysBeforeBands && ++still.rays < kRaysBeforeBands) return nullptr;
    still.banded = true;
    still.bandsMask = layerMask;
    std::vector<detail::BandCircle>& circles = still.circles;
    circles.clear();
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        StillEntry& e = StillEntryOf(i, colliders[i]);
        if ((e.mask & layerMask) != 0) circles.push_back({StillCentre(e), e.radius, static_cast<uint32_t>(i)});
    }
    return still.bands.Build(circles) ? &still.bands : nullptr;
}

}  // namespace

Vec2 CircleCollider2D::WorldCenter() const { return transform().position().xy() + offset; }

namespace {
thread_local uint64_t enablings = 0;
}  // namespace

void CircleCollider2D::OnEnable() {
    enabled_ = ++enablings;
    Registry()[&world()].push_back(this);
}

void CircleCollider2D::OnDisable() {
    auto it = Registry().find(&world());
    if (it == Registry().end()) return;
    std::vector<CircleCollider2D*>& list = it->second;
    const auto at = std::lower_bound(list.begin(), list.end(), enabled_,
                                     [](const CircleCollider2D* c, uint64_t n) { return c->enabled_ < n; });
    if (at != list.end() && *at == this) list.erase(at);
    if (list.empty()) Registry().erase(it);
    ColliderLists::Removed();
}

namespace Physics2D {

const std::vector<CircleCollider2D*>& Colliders(World& world) {
    static const std::vector<CircleCollider2D*> none;
    auto it = Registry().find(&world);
    return it == Registry().end() ? none : it->second;
}

RaycastHit2D Raycast(World& world, Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
    RaycastHit2D best;
    Vec2 d = direction.Normalized();
    if (d == Vec2{} || !(distance >= 0.0f)) return best;
    const bool fromStill = IsStill(world);
    const auto& colliders = fromStill ? *still.colliders : Colliders(world);
    const auto fill = [&](CircleCollider2D* c, Vec2 centre, float t) {
        best.collider = c;
        best.distance = t;
        best.point = origin + d * t;
        Vec2 n = best.point - centre;
        best.normal = n.Normalized();
    };
    if (fromStill) {
        detail::RayBands::Found found;
        if (const detail::RayBands* bands = StillBands(colliders, layerMask); bands && bands->Cast(origin, d, distance, found)) {
            if (found.order >= 0) {
                const auto i = static_cast<std::size_t>(found.order);
                fill(colliders[i], StillCentre(StillEntryOf(i, colliders[i])), found.distance);
            }
            return best;
        }
    }
    float bestT = distance;
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        CircleCollider2D* c = colliders[i];
        Vec2 centre;
        float r;
        if (fromStill) {
            StillEntry& e = StillEntryOf(i, c);
            if ((e.mask & layerMask) == 0) continue;
            centre = StillCentre(e);
            r = e.radius;
        } else {
            if (!OnMask(c, layerMask)) continue;
            centre = c->WorldCenter();
            r = c->radius;
        }
        float t;
        if (!detail::CircleHitDistance(origin, d, centre, r, t)) continue;
        // Strictly nearer wins: the earlier-enabled collider keeps a tie.
        if (t > bestT || (best.collider && t == bestT)) continue;
        bestT = t;
        fill(c, centre, t);
    }
    return best;
}

std::vector<CircleCollider2D*> OverlapPointAll(World& world, Vec2 point, uint32_t layerMask) {
    std::vector<CircleCollider2D*> out;
    for (CircleCollider2D* c : Colliders(world)) {
        if (!OnMask(c, layerMask)) continue;
        Vec2 m = point - c->WorldCenter();
        if (Vec2::Dot(m, m) <= c->radius * c->radius) out.push_back(c);
    }
    return out;
}

StillScene::StillScene(World& world, bool manyRays) {
    if (still.depth++ > 0) return;
    still.world = &world;
    still.colliders = &Colliders(world);
    // One slot per collider up front: a search traces thousands of rays at one scene.
    still.entries.assign(still.colliders->size(), {});
    still.rays = manyRays ? kRaysBeforeBands : 0;
    still.banded = false;
    still.parents.reset();
}

StillScene::~StillScene() {
    if (--still.depth == 0) {
        still.world = nullptr;
        still.colliders = nullptr;
    }
}

}  // namespace Physics2D
}  // namespace engine
