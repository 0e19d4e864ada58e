#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {
namespace {

void ExpectNear(Vec3 got, Vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
}

TEST(Transform, WorldPositionGoesThroughParents) {
    World world;
    SceneObject* parent = world.CreateObject("parent");
    SceneObject* child = world.CreateObject("child", parent);
    parent->transform().localPosition = {100, 0, 0};
    parent->transform().localRotationZ = 90;
    parent->transform().localScale = {2, 2, 1};
    child->transform().localPosition = {10, 0, 0};
    ExpectNear(child->transform().position(), {100, 20, 0}, "rotated and scaled parent");
    EXPECT_NEAR(child->transform().rotationZ(), 90, 1e-4f);
    EXPECT_NEAR(child->transform().lossyScale().x, 2, 1e-5f);
    ExpectNear(child->transform().InverseTransformPoint({100, 20, 0}), {0, 0, 0}, "inverse");

    child->transform().SetPosition({0, 0, 0});
    ExpectNear(child->transform().localPosition, {0, 50, 0}, "SetPosition solves for the local position");
}

TEST(Transform, ReparentingKeepsOrDropsTheWorldPosition) {
    World world;
    SceneObject* a = world.CreateObject("a");
    SceneObject* b = world.CreateObject("b");
    a->transform().localPosition = {10, 10, 0};
    b->transform().localPosition = {-5, 0, 0};
    b->transform().localScale = {0.5f, 0.5f, 1};
    SceneObject* item = world.CreateObject("item", a);
    item->transform().localPosition = {1, 2, 0};

    item->SetParent(b, true);
    ExpectNear(item->transform().position(), {11, 12, 0}, "kept");
    ExpectNear(item->transform().localPosition, {32, 24, 0}, "local follows");
    EXPECT_NEAR(item->transform().localScale.x, 2, 1e-5f);

    item->SetParent(a, false);
    ExpectNear(item->transform().localPosition, {32, 24, 0}, "local kept");
    ExpectNear(item->transform().position(), {42, 34, 0}, "world moved");
    item->SetParent(nullptr, true);
    EXPECT_EQ(item->parent(), nullptr);
    ExpectNear(item->transform().position(), {42, 34, 0}, "root keeps world");
}

TEST(Transform, AnchoredRectangles) {
    World world;
    SceneObject* panel = world.CreateObject("panel");
    panel->transform().sizeDelta = {400, 200};
    SceneObject* corner = world.CreateObject("corner", panel);
    Transform& t = corner->transform();
    t.anchorMin = t.anchorMax = {1, 1};  // top-right corner of the panel
    t.pivot = {1, 1};
    t.sizeDelta = {50, 20};
    t.SetAnchoredPosition({-10, -5});
    ExpectNear(t.localPosition, {190, 95, 0}, "pivot placed from the anchor");
    EXPECT_EQ(t.anchoredPosition().x, -10);
    EXPECT_EQ(t.rectMin().x, -50);
    EXPECT_EQ(t.rectMin().y, -20);

    SceneObject* stretch = world.CreateObject("stretch", panel);
    Transform& s = stretch->transform();
    s.anchorMin = {0, 0};
    s.anchorMax = {1, 1};
    s.sizeDelta = {-20, -20};
    EXPECT_EQ(s.rectSize().x, 380);
    EXPECT_EQ(s.rectSize().y, 180);
}

}  // namespace
}  // namespace engine
