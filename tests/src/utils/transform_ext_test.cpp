/*
 * Tests the TransformExt helpers on a small scene that the fixture builds anew for each test. The
 * tests show and hide objects, look up components by path or towards the root, set single
 * coordinates, and move or clear children. Results are read back from the scene itself, and null
 * or unmatched arguments are expected to do nothing or give null. Destruction takes effect in two
 * steps, so the last test has to run a frame to see it finish.
 */
#include "src/utils/transform_ext.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "src/common/engine_object_extension.h"

namespace zintra {
namespace {

// A canvas with a panel holding a titled button, and a plain object beside it.
struct TransformExtTest : ::testing::Test {
    // Seen from the panel, the button is at "Ok" and the text at "Ok/Title", the paths used in the
    // lookups. The plain object has no canvas above it.
    TransformExtTest() {
        canvas = world.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        panel = world.CreateObject("Panel", canvas);
        buttonObject = world.CreateObject("Ok", panel);
        button = buttonObject->AddComponent<engine::Button>();
        title = world.CreateObject("Title", buttonObject)->AddComponent<engine::Text>();
        plain = world.CreateObject("Plain");
    }
    engine::World world;
    engine::SceneObject* canvas;
    engine::SceneObject* panel;
    engine::SceneObject* buttonObject;
    engine::Button* button;
    engine::Text* title;
    engine::SceneObject* plain;
};

// The same object is reached through a text, a transform or the scene object itself.
TEST_F(TransformExtTest, ShowAndHideReachTheObjectOfAnyElement) {
    TransformExt::Hide(title);
    EXPECT_FALSE(title->sceneObject().activeSelf());
    TransformExt::Show(&title->sceneObject().transform());
    EXPECT_TRUE(title->sceneObject().activeSelf());
    TransformExt::Hide(panel);
    EXPECT_FALSE(panel->activeSelf());
    // The casts choose the overload, since a bare nullptr fits more than one. Both calls must
    // simply return.
    TransformExt::Show(static_cast<engine::Component*>(nullptr));
    TransformExt::Hide(static_cast<engine::SceneObject*>(nullptr));
}

TEST_F(TransformExtTest, FindsComponentsByPathAndUpTheTree) {
    engine::Transform* p = &panel->transform();
    EXPECT_EQ(TransformExt::FindButton(p, "Ok"), button);
    EXPECT_EQ(TransformExt::FindText(p, "Ok/Title"), title);
    // The path leads to an existing object, but that object has no image. A missing path and a
    // null start give null in the same way.
    EXPECT_EQ(TransformExt::FindImage(p, "Ok"), nullptr);
    EXPECT_EQ(TransformExt::FindText(p, "Missing/Title"), nullptr);
    EXPECT_EQ(TransformExt::FindText(nullptr, "Ok"), nullptr);
    // The title's own object has no button, so the search has to go on to its parent.
    EXPECT_EQ(TransformExt::FindComponentInParent<engine::Button>(&title->sceneObject().transform()), button);
    EXPECT_EQ(TransformExt::FindComponentInParent<engine::Canvas>(&plain->transform()), nullptr);

    int clicks = 0;
    TransformExt::BindClick(p, "Ok", [&] { ++clicks; });
    // Adding 100 would make a handler bound to the wrong object stand out in the count.
    TransformExt::BindClick(p, "Ok/Title", [&] { clicks += 100; });  // no button there
    button->onClick.Invoke();
    EXPECT_EQ(clicks, 1);
}

TEST_F(TransformExtTest, CoordinateSetters) {
    plain->transform().localPosition = {10, 0, 0};
    engine::Transform& child = world.CreateObject("Child", plain)->transform();
    // The setter takes a world coordinate. With the parent at x = 10, a world x of 50 is stored as
    // a local x of 40.
    TransformExt::SetPositionX(&child, 50);
    TransformExt::SetPositionZ(&child, 2);
    EXPECT_FLOAT_EQ(child.position().x, 50);
    EXPECT_FLOAT_EQ(child.localPosition.x, 40);
    EXPECT_FLOAT_EQ(child.position().z, 2);

    engine::Transform& t = buttonObject->transform();
    TransformExt::SetLocalPositionY(&t, 7);
    TransformExt::SetLocalScaleZ(&t, 3);
    EXPECT_EQ(t.localPosition.y, 7);
    EXPECT_EQ(t.localScale, (engine::Vec3{1, 1, 3}));
    TransformExt::SetEulerAnglesZ(&t, 30);
    EXPECT_FLOAT_EQ(t.rotationZ(), 30);

    TransformExt::SetAnchoredPositionX(&t, 5);
    TransformExt::SetAnchoredPositionY(&t, 6);
    // An anchored position has only two axes here, so after this call x and y must still be 5 and
    // 6.
    TransformExt::SetAnchoredPositionZ(&t, 99);
    EXPECT_EQ(t.anchoredPosition(), (engine::Vec2{5, 6}));
    // Outside a canvas there is no anchored position to set.
    TransformExt::SetAnchoredPositionX(&plain->transform(), 5);
    EXPECT_EQ(plain->transform().localPosition, (engine::Vec3{10, 0, 0}));

    TransformExt::Reset(&t);
    EXPECT_EQ(t.localPosition, (engine::Vec3{}));
    EXPECT_EQ(t.localRotationZ, 0.0f);
    EXPECT_EQ(t.localScale, (engine::Vec3{1, 1, 1}));
}

TEST_F(TransformExtTest, AddChildKeepsTheWorldPositionAndRefusesCycles) {
    plain->transform().localPosition = {3, 4, 0};
    panel->transform().localPosition = {1, 1, 0};
    // The panel lies at (1, 1, 0) below the canvas, so the child's local position has to change
    // for its world position to stay (3, 4, 0).
    TransformExt::AddChild(&panel->transform(), &plain->transform());
    EXPECT_EQ(plain->parent(), panel);
    EXPECT_EQ(plain->transform().position(), (engine::Vec3{3, 4, 0}));
    // Relies on the call above, which already put the plain object below the panel. The refused
    // move leaves the panel where it was.
    TransformExt::AddChild(&plain->transform(), &panel->transform());
    EXPECT_EQ(panel->parent(), canvas) << "a parent cannot go below its own child";
}

TEST_F(TransformExtTest, ClearChildDetachesAtOnceAndDestroysAtTheEndOfTheFrame) {
    TransformExt::ClearChild(&panel->transform());
    EXPECT_EQ(panel->childCount(), 0u);
    EXPECT_TRUE(EngineObjectExtension::IsNull(button));
    EXPECT_TRUE(EngineObjectExtension::IsNull(buttonObject));
    EXPECT_FALSE(EngineObjectExtension::IsNull(panel));
    // Counted after the clearing but before the frame ends. The drop by two afterwards shows that
    // detached objects still count until then, although IsNull already reports them as gone.
    const std::size_t before = world.objectCount();
    world.Frame();
    EXPECT_EQ(world.objectCount(), before - 2) << "the button and its title are gone";
    EXPECT_TRUE(EngineObjectExtension::IsNull(nullptr));
}

}  // namespace
}  // namespace zintra
