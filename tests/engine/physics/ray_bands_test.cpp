// The banded index must answer every ray exactly as the scan of all colliders does: same
// collider, same distance, point and normal to the bit, ties to the first enabled. Each scene
// below is cast at from many origins, along fans of directions, along rays grazing each circle
// within a few ulps of tangent, and from inside circles; the scan (no still scene) is the oracle.
#include "engine/physics/ray_bands.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <algorithm>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_2d.h"

namespace {

using engine::Vec2;

struct Ray {
    Vec2 origin, direction;
    float distance;
};

struct Scene {
    engine::World world;
    engine::SceneObject* holder = nullptr;

    Scene() { holder = world.CreateObject("holder"); }
    engine::CircleCollider2D* Circle(Vec2 at, float radius = 50.0f, int layer = engine::Layers::Bubble) {
        engine::SceneObject* o = world.CreateObject("c", holder);
        o->SetLayer(layer);
        o->transform().localPosition = {at.x, at.y, 0.0f};
        auto* c = o->AddComponent<engine::CircleCollider2D>();
        c->radius = radius;
        return c;
    }
};

// A board as the round lays it out: rows of eleven touching circles, every other row shifted by
// a radius, some cells empty; enabled in a scrambled order so that enabling order and position
// disagree.
void Board(Scene& s, int rows, uint32_t seed, float radius = 50.0f) {
    std::mt19937 rng(seed);
    std::vector<Vec2> cells;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < 11; ++col)
            if (rng() % 5 != 0) cells.push_back({-500.0f + 100.0f * col + (row % 2 ? 50.0f : 0.0f), 900.0f - 86.6f * row});
    std::shuffle(cells.begin(), cells.end(), rng);
    for (Vec2 c : cells) s.Circle(c, radius);
}

std::vector<Ray> RaysAt(const std::vector<engine::CircleCollider2D*>& circles, uint32_t seed, float scale) {
    std::vector<Ray> rays;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const float span = 1200.0f * scale;
    // Fans from the shooter's place, the side walls and the far side, every way round,
    // including exactly along the axes.
    for (Vec2 o : {Vec2{0, -800}, Vec2{-525, 100}, Vec2{525, 300}, Vec2{3, 1600}, Vec2{-2000, 400}}) {
        o = o * scale;
        for (int i = 0; i < 360; ++i) {
            const double a = 2.0 * std::numbers::pi * i / 360.0;
            rays.push_back({o, {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))}, 5000.0f * scale});
        }
        for (Vec2 axis : {Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1}}) rays.push_back({o, axis, 5000.0f * scale});
    }
    for (const engine::CircleCollider2D* c : circles) {
        const Vec2 centre = c->WorldCenter();
        const double r = c->radius;
        // Grazing rays: the closest approach a few ulps either side of the radius.
        for (int k = 0; k < 3; ++k) {
            const Vec2 o{unit(rng) * span, unit(rng) * span};
            const double ux = centre.x - o.x, uy = centre.y - o.y, len = std::hypot(ux, uy);
            if (len <= r) continue;
            const double base = std::atan2(uy, ux), half = std::asin(r / len);
            for (double side : {-1.0, 1.0})
                for (double eps : {-4e-7, -1e-7, 0.0, 1e-7, 4e-7}) {
                    const double a = base + side * half * (1.0 + eps);
                    rays.push_back({o, {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))}, 5000.0f * scale});
                }
        }
        // From inside and from the rim, any way.
        rays.push_back({centre + Vec2{static_cast<float>(r) * 0.3f, 0}, {unit(rng), unit(rng)}, 5000.0f * scale});
        rays.push_back({centre + Vec2{0, static_cast<float>(r)}, {unit(rng), unit(rng)}, 5000.0f * scale});
    }
    for (int i = 0; i < 400; ++i)
        rays.push_back({{unit(rng) * span, unit(rng) * span}, {unit(rng), unit(rng) * 0.05f}, 5000.0f * scale});
    return rays;
}

bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// Casts every ray with the scan, then again under a still scene (which switches to the bands
// after its first few rays), and also asks a bare index built from the same circles.
void ExpectBandsAnswerAsTheScan(Scene& s, std::vector<Ray> rays, const std::string& name) {
    const uint32_t mask = engine::Layers::MaskOf(engine::Layers::Bubble);
    std::vector<engine::RaycastHit2D> scanned;
    const auto& colliders = engine::Physics2D::Colliders(s.world);
    // Also a length that ends exactly at the hit, and one just short of it.
    for (std::size_t i = 0, n = rays.size(); i < n; ++i) {
        const auto hit = engine::Physics2D::Raycast(s.world, rays[i].origin, rays[i].direction, rays[i].distance, mask);
        if (hit && hit.distance > 0.0f && i % 3 == 0) {
            rays.push_back({rays[i].origin, rays[i].direction, hit.distance});
            rays.push_back({rays[i].origin, rays[i].direction, std::nextafter(hit.distance, 0.0f)});
        }
    }
    for (const Ray& r : rays) scanned.push_back(engine::Physics2D::Raycast(s.world, r.origin, r.direction, r.distance, mask));

    std::vector<engine::detail::BandCircle> circles;
    for (std::size_t i = 0; i < colliders.size(); ++i)
        if (colliders[i]->sceneObject().layer() == engine::Layers::Bubble)
            circles.push_back({colliders[i]->WorldCenter(), colliders[i]->radius, static_cast<uint32_t>(i)});
    engine::detail::RayBands bands;
    ASSERT_TRUE(bands.Build(circles)) << name;

    engine::Physics2D::StillScene still(s.world);
    int hits = 0, mismatches = 0;
    for (std::size_t i = 0; i < rays.size(); ++i) {
        const Ray& r = rays[i];
        const auto& want = scanned[i];
        hits += want ? 1 : 0;
        const auto got = engine::Physics2D::Raycast(s.world, r.origin, r.direction, r.distance, mask);
        engine::detail::RayBands::Found found;
        ASSERT_TRUE(bands.Cast(r.origin, r.direction.Normalized(), r.distance, found)) << name << " ray " << i;
        const bool same = got.collider == want.collider && SameBits(got.distance, want.distance) &&
                          SameBits(got.point.x, want.point.x) && SameBits(got.point.y, want.point.y) &&
                          SameBits(got.normal.x, want.normal.x) && SameBits(got.normal.y, want.normal.y) &&
                          (found.order < 0 ? !want : want && colliders[found.order] == want.collider &&
                                                          SameBits(found.distance, want.distance));
        if (!same && ++mismatches <= 5)
            ADD_FAILURE() << name << " ray " << i << " from (" << r.origin.x << ", " << r.origin.y << ") along ("
                          << r.direction.x << ", " << r.direction.y << ") up to " << r.distance << ": scan "
                          << want.collider << " at " << want.distance << ", bands " << got.collider << " at "
                          << got.distance << ", bare index #" << found.order << " at " << found.distance;
    }
    EXPECT_EQ(mismatches, 0) << name << " of " << rays.size() << " rays";
    // The table is only a proof if its rays both hit and miss.
    EXPECT_GT(hits, static_cast<int>(rays.size()) / 10) << name;
    EXPECT_LT(hits, static_cast<int>(rays.size())) << name;
}

struct Case {
    const char* name;
    float scale;  // of the rays' lengths and reach, with the scene's
    std::function<void(Scene&)> build;
};

TEST(RayBands, EveryRayHitsWhatTheScanHits) {
    const std::vector<Case> cases = {
        {"full board", 1.0f, [](Scene& s) { Board(s, 14, 7); }},
        {"short board", 1.0f, [](Scene& s) { Board(s, 3, 8); }},
        {"board under a rotated, scaled, offset parent", 1.0f,
         [](Scene& s) {
             s.holder->transform().localPosition = {31.7f, -12.25f, 0.0f};
             s.holder->transform().localRotationZ = 7.5f;
             s.holder->transform().localScale = {0.93f, 1.07f, 1.0f};
             Board(s, 12, 9);
         }},
        {"board far from the origin, in small units", 0.01f,
         [](Scene& s) {
             s.holder->transform().localPosition = {-3.0f, 8.0f, 0.0f};
             s.holder->transform().localScale = {0.01f, 0.01f, 1.0f};
             Board(s, 10, 10, 0.5f);  // radii are in world units
         }},
        {"ties: twins on one centre, mirror pairs about the axes", 1.0f,
         [](Scene& s) {
             for (float y : {300.0f, 500.0f, -400.0f}) {
                 s.Circle({120.0f, y});
                 s.Circle({-120.0f, y});
                 s.Circle({0.0f, y + 100.0f});
                 s.Circle({0.0f, y + 100.0f});
             }
             s.Circle({400.0f, 0.0f});
             s.Circle({-400.0f, 0.0f});
         }},
        {"few circles, far apart, in equal rows", 1.0f,
         [](Scene& s) {
             for (int i = 0; i < 12; ++i) s.Circle({-600.0f + 110.0f * i, 250.0f * (i % 4) - 4000.0f * (i % 3)}, 8.0f);
         }},
        {"mixed radii and layers, overlapping", 1.0f,
         [](Scene& s) {
             std::mt19937 rng(11);
             std::uniform_real_distribution<float> at(-900.0f, 900.0f), radius(0.5f, 120.0f);
             for (int i = 0; i < 150; ++i) {
                 s.Circle({at(rng), at(rng)}, radius(rng), i % 4 == 0 ? engine::Layers::Abyss : engine::Layers::Bubble);
                 if (i % 50 == 0) s.Circle({at(rng), at(rng)}, 400.0f);
             }
             s.Circle({0.0f, 0.0f}, 0.0f);  // a point
         }},
    };
    for (const Case& c : cases) {
        Scene s;
        c.build(s);
        std::vector<engine::CircleCollider2D*> bubbles;
        for (auto* col : engine::Physics2D::Colliders(s.world))
            if (col->sceneObject().layer() == engine::Layers::Bubble) bubbles.push_back(col);
        ExpectBandsAnswerAsTheScan(s, RaysAt(bubbles, 42, c.scale), c.name);
    }
}

// Scenes the rounding bounds do not cover are left to the scan rather than answered wrongly.
TEST(RayBands, RefusesWhatItCannotBound) {
    using Circles = std::vector<engine::detail::BandCircle>;
    engine::detail::RayBands bands;
    EXPECT_FALSE(bands.Build({}));
    EXPECT_FALSE(bands.Build(Circles{{{0.0f, 0.0f}, 50.0f, 0}, {{std::nanf(""), 0.0f}, 50.0f, 1}}));
    EXPECT_FALSE(bands.Build(Circles{{{0.0f, 0.0f}, std::numeric_limits<float>::infinity(), 0}}));
    EXPECT_FALSE(bands.Build(Circles{{{1e30f, 0.0f}, 50.0f, 0}}));
    ASSERT_TRUE(bands.Build(Circles{{{0.0f, 300.0f}, 50.0f, 0}}));
    engine::detail::RayBands::Found found;
    EXPECT_TRUE(bands.Cast({0.0f, 0.0f}, {0.0f, 1.0f}, 5000.0f, found));
    EXPECT_EQ(found.order, 0);
    EXPECT_EQ(found.distance, 250.0f);
    EXPECT_FALSE(bands.Cast({std::nanf(""), 0.0f}, {0.0f, 1.0f}, 5000.0f, found));
    EXPECT_FALSE(bands.Cast({0.0f, 0.0f}, {0.0f, 1.0f}, std::numeric_limits<float>::infinity(), found));
}

}  // namespace
