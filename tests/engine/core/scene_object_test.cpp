/*
 * Checks a world's object tree through its public calls: active state, sibling order, lookup by
 * name, path and type, layer masks, and deferred destruction. Each test builds its own World, so
 * objects and counts never carry over between tests. The numbered component templates serve the
 * cast test, where AddAll fills one object and CheckAll looks each class up again.
 */
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/world.h"

namespace engine {
namespace {

struct Marker : Component {
    int id = 0;
};
struct Other : Component {};

TEST(SceneObject, ActiveInHierarchyNeedsEveryParent) {
    World world;
    SceneObject* a = world.CreateObject("a");
    SceneObject* b = world.CreateObject("b", a);
    SceneObject* c = world.CreateObject("c", b);
    EXPECT_TRUE(c->activeInHierarchy());
    // Switching off the grandparent hides c without touching c's own flag, so activeSelf stays
    // true.
    a->SetActive(false);
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_TRUE(c->activeSelf());
    a->SetActive(true);
    // With a on again, b alone blocks c; an inactive object affects what is below it, not its
    // parent.
    b->SetActive(false);
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_TRUE(a->activeInHierarchy());
}

TEST(SceneObject, ChildrenKeepTheirOrderAndFindWorksByNameAndPath) {
    World world;
    SceneObject* root = world.CreateObject("UIRoot");
    SceneObject* top = world.CreateObject("TopLayer", root);
    SceneObject* mid = world.CreateObject("MidLayer", root);
    SceneObject* title = world.CreateObject("Title", top);
    EXPECT_EQ(root->GetChild(0), top);
    EXPECT_EQ(mid->GetSiblingIndex(), 1);
    // Turns the child order from top, mid into mid, top.
    mid->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), mid);
    EXPECT_EQ(world.Find("UIRoot/TopLayer"), top);
    EXPECT_EQ(world.Find("UIRoot/TopLayer/Title"), title);
    EXPECT_EQ(root->Find("TopLayer/Title"), title);
    // A bare name matches at any depth here: Title sits two levels below the root.
    EXPECT_EQ(world.Find("Title"), title);
    EXPECT_EQ(world.Find("UIRoot/Nope"), nullptr);
    top->SetActive(false);
    EXPECT_EQ(world.Find("Title"), nullptr) << "world lookups see active objects only";
    EXPECT_EQ(root->Find("TopLayer/Title"), title) << "a relative path sees inactive children";
    EXPECT_TRUE(title->IsChildOf(root));
    EXPECT_FALSE(root->IsChildOf(title));
}

TEST(SceneObject, ComponentsByTypeHereAndAnywhere) {
    World world;
    SceneObject* a = world.CreateObject("a");
    SceneObject* b = world.CreateObject("b", a);
    auto* m1 = a->AddComponent<Marker>();
    auto* m2 = b->AddComponent<Marker>();
    m2->id = 2;
    EXPECT_EQ(a->GetComponent<Marker>(), m1);
    EXPECT_EQ(a->GetComponent<Other>(), nullptr);
    EXPECT_EQ(a->GetComponentInChildren<Marker>(), m1);
    EXPECT_EQ(b->GetComponentInParent<Marker>(), m2);
    EXPECT_EQ(world.FindObjectsOfType<Marker>().size(), 2u);
    a->SetActive(false);
    EXPECT_EQ(world.FindObjectOfType<Marker>(), nullptr);
    // Passing true lets inactive objects in; m1 on the parent is then found ahead of m2 on the
    // child.
    EXPECT_EQ(world.FindObjectOfType<Marker>(true), m1);
    // Only the component is destroyed here, not its object, and it stays attached until the flush.
    world.Destroy(m1);
    world.FlushDestroys();
    EXPECT_EQ(a->GetComponent<Marker>(), nullptr);
}

// Looking components up by a base or a second base class answers what dynamic_cast answers,
// however often and for however many classes (more than the cast cache has room for).
struct Clickable {
    // Clickable does not derive from Component, so inside NumberedClickable it is a second base at
    // another address. A lookup by Clickable has to adjust the pointer, not just reinterpret it.
    virtual ~Clickable() = default;
    int clicks = 0;
};
// Each N is a class of its own whose n tells which one a lookup returned.
template <int N> struct Numbered : Component {
    int n = N;
};
template <int N> struct NumberedClickable : Numbered<N>, Clickable {};

// For 20 numbers this adds NumberedClickable 0 to 19, then Numbered 100 to 119. The offset of 100
// keeps the plain classes apart from the bases of the clickable ones, so Numbered<105> has exactly
// one match.
template <int... N> void AddAll(SceneObject* o, std::integer_sequence<int, N...>) {
    (o->AddComponent<NumberedClickable<N>>(), ...);
    (o->AddComponent<Numbered<N + 100>>(), ...);
}
// The null pointers passed to the lambda carry only a type and are never read. A failed ASSERT_NE
// returns from the lambda alone, so the remaining classes are still checked.
template <int... N> void CheckAll(SceneObject* o, std::integer_sequence<int, N...>) {
    auto one = [o](auto* exact) {
        using T = std::remove_pointer_t<decltype(exact)>;
        T* got = o->GetComponent<T>();
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->n, T{}.n);
        EXPECT_EQ(static_cast<Clickable*>(got), dynamic_cast<Clickable*>(static_cast<Component*>(got)));
    };
    (one(static_cast<NumberedClickable<N>*>(nullptr)), ...);
}

TEST(SceneObject, ComponentsFoundThroughAnyBaseAreTheOnesDynamicCastFinds) {
    World world;
    SceneObject* o = world.CreateObject("many");
    AddAll(o, std::make_integer_sequence<int, 20>{});
    // Later rounds repeat the same lookups, hits and misses alike, so an answer remembered from
    // the first round must still agree with the cast.
    for (int round = 0; round < 3; ++round) {
        CheckAll(o, std::make_integer_sequence<int, 20>{});
        std::vector<Clickable*> viaCast;
        for (const auto& c : o->components())
            if (auto* k = dynamic_cast<Clickable*>(c.get())) viaCast.push_back(k);
        EXPECT_EQ(o->GetComponents<Clickable>(), viaCast);
        EXPECT_EQ(viaCast.size(), 20u);
        EXPECT_EQ(o->GetComponent<Numbered<105>>()->n, 105);
        EXPECT_EQ(o->GetComponent<Marker>(), nullptr);
    }
}

TEST(Layers, NamesMasksAndUnknowns) {
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("UI"), 5);
    EXPECT_EQ(Layers::NameToLayer("Bubble"), 8);
    EXPECT_EQ(Layers::NameToLayer("Abyss"), 9);
    EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
    EXPECT_EQ(Layers::LayerToName(8), "Bubble");
    // Each name sets the bit of its layer number: 256 for layer 8 and 512 for layer 9, together
    // 768.
    EXPECT_EQ(Layers::GetMask({"Bubble", "Abyss"}), (1u << 8) | (1u << 9));
    EXPECT_EQ(Layers::GetMask({"Nope"}), 0u);
    EXPECT_EQ(Layers::MaskOf(-1), 0u);
}

TEST(World, DestroyingAParentTakesItsChildrenAndCountsFollow) {
    World world;
    SceneObject* a = world.CreateObject("a");
    world.CreateObject("b", a)->AddComponent<Marker>();
    EXPECT_EQ(world.objectCount(), 2u);
    EXPECT_EQ(world.componentCount(), 1u);
    // Destroy only schedules: both objects still count until the flush, which then takes b and its
    // Marker along with a.
    world.Destroy(a);
    EXPECT_EQ(world.objectCount(), 2u) << "deferred";
    world.FlushDestroys();
    EXPECT_EQ(world.objectCount(), 0u);
    EXPECT_EQ(world.componentCount(), 0u);
}

}  // namespace
}  // namespace engine
