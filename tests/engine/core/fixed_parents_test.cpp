// A child's world position through parents read once must be what the walk up the tree gives,
// to the bit: rotated, mirrored, collapsed and deep parents, children of their own scale and
// turn, and zeros of either sign, which the walk's products can flip.
#include "engine/core/fixed_parents.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <random>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace {

struct Placement {
    engine::Vec3 position;
    float rotation;
    engine::Vec3 scale;
};

struct Case {
    const char* name;
    std::vector<Placement> parents;  // root first
};

bool SameBits(engine::Vec2 a, engine::Vec2 b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y);
}

TEST(FixedParents, GiveTheWorldPositionThatTheWalkGives) {
    std::vector<Placement> deep;
    for (int i = 0; i < 20; ++i) deep.push_back({{1.5f * i, -0.25f * i, 0}, 3.0f * (i % 3), {1.01f, 0.99f, 1}});
    const std::vector<Case> cases = {
        {"none", {}},
        {"plain", {{{540, 960, 0}, 0, {1, 1, 1}}, {{0, -300, 0}, 0, {1, 1, 1}}}},
        {"shifts among parents that stay put",
         {{{0, 0, 0}, 0, {1, 1, 1}}, {{0, 850, 0}, 0, {1, 1, 1}}, {{-0.0f, -0.0f, 0}, 0, {1, 1, 1}}, {{0, 0, 0}, 0, {1, 1, 1}}}},
        {"scaled and turned", {{{540.5f, 960.25f, 0}, 0, {0.37f, 0.37f, 1}}, {{13.1f, -7.7f, 0}, 33.0f, {1.3f, 0.8f, 1}}}},
        {"mirrored, negative zero turn", {{{-0.0f, 0.0f, 0}, -0.0f, {-1, 1, 1}}, {{0, -0.0f, 0}, 180.0f, {1, -2, 1}}}},
        {"collapsed", {{{10, 10, 0}, 0, {0, 1, 1}}}},
        {"deeper than it holds", deep},
    };
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> at(-700.0f, 700.0f);
    for (const Case& c : cases) {
        engine::World world;
        engine::SceneObject* parent = nullptr;
        for (const Placement& p : c.parents) {
            parent = world.CreateObject("p", parent);
            parent->transform().localPosition = p.position;
            parent->transform().localRotationZ = p.rotation;
            parent->transform().localScale = p.scale;
        }
        engine::SceneObject* plain = world.CreateObject("plain", parent);
        engine::SceneObject* turned = world.CreateObject("turned", parent);
        turned->transform().localRotationZ = 12.0f;
        turned->transform().localScale = {1.7f, -0.6f, 1};
        // Its turn overflows on the way to radians, and its linear part is no number at all.
        engine::SceneObject* wild = world.CreateObject("wild", parent);
        wild->transform().localRotationZ = 3e38f;
        engine::SceneObject* huge = world.CreateObject("huge", parent);
        huge->transform().localScale = {std::numeric_limits<float>::infinity(), 1, 1};
        const engine::FixedParents fixed(parent ? &parent->transform() : nullptr);
        const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
        // Zeros, points that the parents' shifts bring to zero or past the largest float on the
        // way, and points that are no number.
        std::vector<engine::Vec2> places = {{0.0f, 0.0f},   {-0.0f, -0.0f},        {-0.0f, 5.0f},  {5.0f, -0.0f},
                                            {1e-30f, -1e-30f}, {-540.0f, -660.0f}, {3.0f, -850.0f}, {-540.0f, 7.0f},
                                            {3e38f, 3.4e38f},  {inf, 1.0f},        {1.0f, -inf},   {nan, 2.0f}};
        for (int i = 0; i < 200; ++i) places.push_back({at(rng), at(rng)});
        // Children taken in turns, so that the one with its own scale and turn keeps replacing
        // the other's linear part.
        for (const engine::Vec2 p : places)
            for (engine::SceneObject* child : {plain, turned, plain, wild, huge, plain}) {
                child->transform().localPosition = {p.x, p.y, 0.0f};
                const engine::Vec2 want = child->transform().position().xy();
                const engine::Vec2 got = fixed.PositionOf(child->transform());
                EXPECT_TRUE(SameBits(got, want)) << c.name << " " << child->name() << " at (" << p.x << ", " << p.y
                                                 << "): walk (" << want.x << ", " << want.y << "), fixed (" << got.x
                                                 << ", " << got.y << ")";
            }
    }
}

}  // namespace
