/*
 * Checks transforms against results worked out by hand or rebuilt by plain reference code. The
 * early tests cover parent chains, reparenting and anchored rectangles within a small tolerance.
 * The later ones compare bits, because remembered or batched values must give exactly what the
 * direct calculation gives. There the reference has to do its float operations in the same order,
 * or rounding alone would fail the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Compares x and y only; a wrong z passes unnoticed.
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
    // Scale, then rotate, then move: (10, 0) doubles to (20, 0), turns by 90 degrees to (0, 20),
    // and shifts by 100 to (100, 20).
    ExpectNear(child->transform().position(), {100, 20, 0}, "rotated and scaled parent");
    EXPECT_NEAR(child->transform().rotationZ(), 90, 1e-4f);
    EXPECT_NEAR(child->transform().lossyScale().x, 2, 1e-5f);
    ExpectNear(child->transform().InverseTransformPoint({100, 20, 0}), {0, 0, 0}, "inverse");

    // The same steps undone: (0, 0) less the parent's position is (-100, 0), turned back by 90
    // degrees it is (0, 100), and halved it is (0, 50).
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

    // With true the world placement is kept and the local one recomputed. The item stands at (11,
    // 12); less b's (-5, 0) that is (16, 12), and divided by b's scale of 0.5 it is (32, 24). Its
    // local scale becomes 2 to cancel that 0.5.
    item->SetParent(b, true);
    ExpectNear(item->transform().position(), {11, 12, 0}, "kept");
    ExpectNear(item->transform().localPosition, {32, 24, 0}, "local follows");
    EXPECT_NEAR(item->transform().localScale.x, 2, 1e-5f);

    // With false the local values stay, so the world position follows the new parent: (10, 10)
    // plus (32, 24) gives (42, 34).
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
    // The panel's rectangle is centred on its origin, so its top-right corner is (200, 100), and
    // the offset (-10, -5) puts the pivot at (190, 95). With the pivot at the object's own
    // top-right corner, its rectangle reaches from (-50, -20) to (0, 0).
    t.SetAnchoredPosition({-10, -5});
    ExpectNear(t.localPosition, {190, 95, 0}, "pivot placed from the anchor");
    EXPECT_EQ(t.anchoredPosition().x, -10);
    EXPECT_EQ(t.rectMin().x, -50);
    EXPECT_EQ(t.rectMin().y, -20);

    SceneObject* stretch = world.CreateObject("stretch", panel);
    Transform& s = stretch->transform();
    s.anchorMin = {0, 0};
    s.anchorMax = {1, 1};
    // When the anchors span the parent, sizeDelta is added to the parent's size: 400 - 20 = 380
    // and 200 - 20 = 180.
    s.sizeDelta = {-20, -20};
    EXPECT_EQ(s.rectSize().x, 380);
    EXPECT_EQ(s.rectSize().y, 180);
}

// Sizes stretch from the root down, however deep the chain: past the depth the walk keeps on
// its stack, too.
TEST(Transform, RectSizeStretchesFromTheRootDownAtAnyDepth) {
    // The depths lie on both sides of 16 and well past it.
    for (int depth : {1, 2, 15, 16, 17, 40}) {
        World world;
        SceneObject* o = nullptr;
        Vec2 want;  // the parent of a root counts as zero-sized
        for (int i = 0; i < depth; ++i) {
            o = world.CreateObject("level", o);
            Transform& t = o->transform();
            t.anchorMin = {0.1f + 0.01f * static_cast<float>(i % 7), 0.2f};
            t.anchorMax = {0.9f, 0.95f - 0.02f * static_cast<float>(i % 5)};
            t.sizeDelta = {1080.0f / static_cast<float>(i + 1), -3.5f * static_cast<float>(i)};
            // Here want still holds the parent's size and becomes this level's. At the second
            // level the width is 1080 * (0.9 - 0.11) + 540, about 1393.2.
            want = {want.x * (t.anchorMax.x - t.anchorMin.x) + t.sizeDelta.x,
                    want.y * (t.anchorMax.y - t.anchorMin.y) + t.sizeDelta.y};
        }
        const Vec2 got = o->transform().rectSize();
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "depth " << depth << ": " << got.x << ", " << got.y;
    }
}

// The plain product of local matrices from the object up to the root, each built with its own
// cos and sin: what the world matrix must equal to the bit, whatever it caches or batches.
Affine2 ReferenceWorld(const Transform& t) {
    // The pair (a, b) is the turned x axis times the x scale, and (c, d) the turned y axis times
    // the y scale. A turn of 90 degrees with scale 2 gives b = 2 and c = -2, with a and d near
    // zero.
    auto local = [](const Transform& x) {
        const float rad = x.localRotationZ * std::numbers::pi_v<float> / 180.0f;
        const float cs = std::cos(rad), sn = std::sin(rad);
        Affine2 m;
        m.a = cs * x.localScale.x;
        m.b = sn * x.localScale.x;
        m.c = -sn * x.localScale.y;
        m.d = cs * x.localScale.y;
        m.tx = x.localPosition.x;
        m.ty = x.localPosition.y;
        m.tz = x.localPosition.z;
        return m;
    };
    Affine2 m = local(t);
    // Each parent multiplies from the left, so the child's matrix applies first. The grouping
    // matters too: float products are not associative, and another grouping could change the last
    // bits.
    for (const Transform* p = t.parent(); p; p = p->parent()) m = local(*p) * m;
    return m;
}

// Copying the fields into arrays keeps any padding out of the comparison. Comparing bytes tells -0
// from 0, which == would treat as equal.
bool SameBits(const Affine2& x, const Affine2& y) {
    const float a[] = {x.a, x.b, x.c, x.d, x.tx, x.ty, x.tz};
    const float b[] = {y.a, y.b, y.c, y.d, y.tx, y.ty, y.tz};
    return std::memcmp(a, b, sizeof a) == 0;
}

// Rotations change between reads, come back to earlier values and to both zeros: a kept cos or
// sin must never outlive the angle it belongs to, and -0 keeps its sign.
TEST(Transform, WorldMatrixIsTheBitExactProductOfTheChainAsRotationsChange) {
    World world;
    SceneObject* root = world.CreateObject("root");
    SceneObject* mid = world.CreateObject("mid", root);
    SceneObject* leaf = world.CreateObject("leaf", mid);
    root->transform().localPosition = {540.25f, -960.5f, 3.0f};
    root->transform().localScale = {0.37f, -1.5f, 1.0f};
    mid->transform().localPosition = {-13.125f, 77.7f, -1.0f};
    mid->transform().localScale = {1.0f, 0.0f, 1.0f};
    leaf->transform().localPosition = {0.1f, 0.2f, 0.3f};
    leaf->transform().localScale = {2.5f, 2.5f, 1.0f};
    struct Case { float root, mid, leaf; };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f},   {30.0f, 0.0f, 0.0f},   {30.0f, -45.0f, 0.0f}, {-0.0f, -45.0f, 90.0f},
        {0.0f, -0.0f, 90.0f}, {1e-3f, 359.9f, 0.0f}, {30.0f, -45.0f, 0.0f}, {0.0f, 0.0f, -0.0f},
    };
    // The 8 listed cases are followed by two rounds of 300 angle pairs, 608 in all; the second
    // round repeats the angles of the first exactly.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Many more angles than any cache of them would hold, coming back round: kept values that
    // share a place must never be taken for one another.
    for (int round = 0; round < 2; ++round)
        for (int i = 1; i <= 300; ++i) all.push_back({1.7f * static_cast<float>(i), -0.3f * static_cast<float>(i), 0.0f});
    for (const Case& c : all) {
        root->transform().localRotationZ = c.root;
        mid->transform().localRotationZ = c.mid;
        leaf->transform().localRotationZ = c.leaf;
        // The leaf is read first, straight after all three angles change, so its matrix must pick
        // up new parent angles before either parent has been read itself.
        for (const Transform* t : {&leaf->transform(), &mid->transform(), &root->transform()}) {
            const Affine2 want = ReferenceWorld(*t);
            EXPECT_TRUE(SameBits(t->localToWorldMatrix(), want))
                << t->sceneObject().name() << " at " << c.root << ", " << c.mid << ", " << c.leaf;
            // The position is read by a separate call, so its x must match the reference bit for
            // bit as well.
            const Vec3 p = t->position();
            EXPECT_EQ(std::memcmp(&p.x, &want.tx, sizeof p.x), 0) << t->sceneObject().name();
        }
    }
}

}  // namespace
}  // namespace engine
