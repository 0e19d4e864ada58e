#include "engine/physics/physics_2d.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/circle_collider_2d.h"

namespace {

using engine::Vec2;

class Physics2DTest : public ::testing::Test {
protected:
    engine::CircleCollider2D* Circle(Vec2 at, int layer = engine::Layers::Bubble, float radius = 50.0f) {
        engine::SceneObject* o = world.CreateObject("c");
        o->SetLayer(layer);
        o->transform().localPosition = {at.x, at.y, 0.0f};
        auto* c = o->AddComponent<engine::CircleCollider2D>();
        c->radius = radius;
        return c;
    }
    engine::World world;
    const uint32_t bubble = engine::Layers::MaskOf(engine::Layers::Bubble);
};

TEST_F(Physics2DTest, HitsTheNearestCircleOnTheMaskAtItsEdge) {
    auto* far = Circle({0, 400});
    auto* near = Circle({0, 200});
    Circle({0, 100}, engine::Layers::Abyss);  // other layer: passed through
    auto hit = engine::Physics2D::Raycast(world, {0, 0}, {0, 2}, 5000, bubble);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, near);
    EXPECT_EQ(hit.point, (Vec2{0, 150}));
    EXPECT_EQ(hit.distance, 150.0f);
    EXPECT_EQ(hit.normal, (Vec2{0, -1}));
    near->sceneObject().SetActive(false);  // pooled objects drop out
    EXPECT_EQ(engine::Physics2D::Raycast(world, {0, 0}, {0, 1}, 5000, bubble).collider, far);
}

TEST_F(Physics2DTest, MissesBehindBeyondAndSideways) {
    Circle({0, -200});
    Circle({0, 1000});
    Circle({120, 300});
    EXPECT_FALSE(engine::Physics2D::Raycast(world, {0, 0}, {0, 1}, 900, bubble));  // length ends first
    EXPECT_FALSE(engine::Physics2D::Raycast(world, {0, 0}, {0, 0}, 900, bubble));  // no direction
    EXPECT_TRUE(engine::Physics2D::Raycast(world, {0, 0}, {0, 1}, 951, bubble));
}

TEST_F(Physics2DTest, StartInsideHitsAtTheOriginAndTiesGoToTheFirstEnabled) {
    auto* inside = Circle({0, 0});
    auto hit = engine::Physics2D::Raycast(world, {10, 0}, {1, 0}, 100, bubble);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, inside);
    EXPECT_EQ(hit.distance, 0.0f);

    engine::World other;  // colliders are per world
    EXPECT_FALSE(engine::Physics2D::Raycast(other, {10, 0}, {1, 0}, 100, bubble));

    inside->sceneObject().SetActive(false);
    auto* first = Circle({0, 300});
    Circle({0, 300});
    EXPECT_EQ(engine::Physics2D::Raycast(world, {0, 0}, {0, 1}, 1000, bubble).collider, first);
    EXPECT_EQ(engine::Physics2D::OverlapPointAll(world, {0, 290}, bubble).size(), 2u);
}

// The queries walk the colliders in the order they were enabled: leaving from anywhere in the
// list and coming back (to its end) must keep that order, in each world apart.
TEST_F(Physics2DTest, CollidersStayInEnablingOrderAsTheyComeAndGo) {
    engine::World other;
    std::vector<engine::CircleCollider2D*> c;
    for (int i = 0; i < 4; ++i) {
        c.push_back(Circle({0, 100.0f * i}));
        engine::SceneObject* o = other.CreateObject("o");  // enabled in between, in another world
        o->AddComponent<engine::CircleCollider2D>();
    }
    using List = std::vector<engine::CircleCollider2D*>;
    const auto toggle = [&](int i, bool on) { c[static_cast<std::size_t>(i)]->sceneObject().SetActive(on); };
    struct Step { int collider; bool on; List want; };
    const Step steps[] = {
        {1, false, {c[0], c[2], c[3]}},  // from the middle
        {1, true, {c[0], c[2], c[3], c[1]}},
        {0, false, {c[2], c[3], c[1]}},  // from the front
        {1, false, {c[2], c[3]}},        // from the end
        {2, false, {c[3]}},
        {3, false, {}},                  // the world's list goes away
        {0, true, {c[0]}},               // and comes back
    };
    for (const Step& step : steps) {
        toggle(step.collider, step.on);
        EXPECT_EQ(engine::Physics2D::Colliders(world), step.want) << "after collider " << step.collider << (step.on ? " on" : " off");
        EXPECT_EQ(engine::Physics2D::Colliders(other).size(), 4u);
    }
}

}  // namespace

// Under a still scene the casts answer exactly as without one; once it ends, a moved collider is
// seen where it went, and a scene of another world is never taken for this one's.
TEST_F(Physics2DTest, AStillSceneReusesCentresOnlyWhileItLasts) {
    engine::SceneObject* holder = world.CreateObject("holder");
    holder->transform().localPosition = {3.25f, 7.5f, 0.0f};
    holder->transform().localRotationZ = 17.0f;
    holder->transform().localScale = {1.25f, 0.8f, 1.0f};
    std::vector<engine::CircleCollider2D*> circles;
    for (int i = 0; i < 12; ++i) {
        auto* c = Circle({-300.0f + 55.0f * i, 200.0f + 13.0f * (i % 4)});
        c->sceneObject().SetParent(holder, false);
        circles.push_back(c);
    }
    std::vector<engine::RaycastHit2D> free;
    for (int i = 0; i < 20; ++i) free.push_back(engine::Physics2D::Raycast(world, {0, 0}, {-1.0f + 0.1f * i, 1}, 5000, bubble));
    for (const bool nested : {false, true}) {
        engine::World other;
        std::optional<engine::Physics2D::StillScene> outer;
        if (nested) outer.emplace(other);
        engine::Physics2D::StillScene scene(world);
        for (int i = 0; i < 20; ++i) {
            const auto hit = engine::Physics2D::Raycast(world, {0, 0}, {-1.0f + 0.1f * i, 1}, 5000, bubble);
            EXPECT_EQ(hit.collider, free[i].collider) << i;
            EXPECT_EQ(hit.point, free[i].point) << i;
        }
    }
    circles[5]->transform().localPosition = {5000, 5000, 0};
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(engine::Physics2D::Raycast(world, {0, 0}, {-1.0f + 0.1f * i, 1}, 5000, bubble).collider, circles[5]);
}
