// Hit testing and pointer event delivery through the event system, driven by the input the
// backend would feed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/camera.h"
#include "engine/ui/slider.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {
namespace {

// Index 0 is the topmost hit, which is why some tests below look only at the first name.
std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.sceneObject->name());
    return out;
}

// Writes every pointer event it receives into a shared log as "name:event".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler {
public:
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }

private:
    // Uses the name of the object the component sits on, so recorders on different objects can be
    // told apart in one log.
    void Note(const char* what) { log_->push_back(sceneObject().name() + ":" + what); }
    // Borrowed from the test, not owned. Since recorders share one vector, the log also shows the
    // order of events between objects.
    std::vector<std::string>* log_;
};

// The boxes that must not be reported all cover the centre and come after BubbleBg in the tree, so
// one let through by mistake would add its name to the expected list.
TEST(UIRaycast, ReturnsEveryTargetUnderThePointTopmostFirst) {
    UIFixture ui;
    ui.AddBox("BubbleBg", {0, 0}, {100, 100});
    SceneObject* bubble = ui.AddBox("bubble", {0, 0}, {40, 40});
    ui.AddBox("dot", {0, 0}, {10, 10})->GetComponent<Image>()->raycastTarget = false;
    ui.AddBox("hidden", {0, 0}, {30, 30})->SetActive(false);
    ui.AddBox("off", {0, 0}, {30, 30})->GetComponent<Image>()->SetEnabled(false);
    // A zero y scale leaves the box no area, so no point can be inside it.
    ui.AddBox("flat", {0, 0}, {30, 30})->transform().localScale = {1, 0, 1};
    SceneObject* glass = ui.world.CreateObject("glass", &ui.canvas->sceneObject());
    // The flag sits on the parent while the image is on the child, so the test has to look up the
    // tree to find it.
    glass->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    ui.AddBox("under glass", {0, 0}, {30, 30}, Color::White(), glass);
    ui.AddBox("tip", {0, 0}, {20, 20}, Color::White(), bubble);  // a child draws over its parent

    EXPECT_EQ(Names(ui.events->RaycastAll(Vec2{50, 50})), (std::vector<std::string>{"tip", "bubble", "BubbleBg"}));
    // BubbleBg spans 0..100 while bubble starts at 30, so near the corner only the background is
    // left.
    EXPECT_EQ(Names(ui.events->RaycastAll(Vec2{5, 5})), (std::vector<std::string>{"BubbleBg"}));
    EXPECT_TRUE(ui.events->RaycastAll(Vec2{-1, 50}).empty());
    // Right and top edges belong to the neighbour: exactly one box claims a shared edge.
    ui.AddBox("left", {-20, 40}, {20, 10});
    // left covers x 20..40 and right covers 40..60, both at y 85..95. The point x = 40 is the
    // right edge of one and the left edge of the other.
    ui.AddBox("right", {0, 40}, {20, 10});
    EXPECT_EQ(Names(ui.events->RaycastAll(Vec2{40, 90}))[0], "right");
}

TEST(UIRaycast, LetterboxBarsHitNothingAndACameraCanvasConvertsThroughItsCamera) {
    // A 200x100 window with a 100x100 reference has scale 1, so the canvas takes x 50..150 and
    // leaves a 50 pixel bar on each side.
    UIFixture ui(200, 100);
    ui.canvas->referenceResolution = {100, 100};
    ui.canvas->letterbox = true;
    // The box would reach from x -100 to 300 and so lies under both bars; only the letterbox keeps
    // it from being hit at x = 20.
    ui.AddBox("wide", {0, 0}, {400, 100});
    EXPECT_TRUE(ui.events->RaycastAll(Vec2{20, 50}).empty());
    EXPECT_EQ(ui.events->RaycastAll(Vec2{100, 50}).size(), 1u);

    SceneObject* camObject = ui.world.CreateObject("UICamera");
    camObject->transform().localPosition = {1000, -30, -10};  // anywhere: the canvas follows it
    Camera* cam = camObject->AddComponent<Camera>();
    // Six units now span 100 pixels of height, so world coordinates no longer equal pixels. A
    // raycast that skips the camera would miss the box.
    cam->orthographicSize = 3.0f;
    ui.canvas->renderMode = RenderMode::ScreenSpaceCamera;
    ui.canvas->worldCamera = cam;
    ui.AddBox("corner", {-40, 40}, {10, 10});  // screen (55..65, 85..95)
    EXPECT_EQ(Names(ui.events->RaycastAll(Vec2{60, 90}))[0], "corner");
    ui.world.DestroyImmediate(camObject);  // the canvas falls back to overlay, never dangles
    EXPECT_EQ(Names(ui.events->RaycastAll(Vec2{60, 90}))[0], "corner");
}

// The one-element hit test agrees with the full raycast at every point of a grid, for elements
// hidden, disabled, collapsed, under a group that lets hits through, below a rotated and scaled
// parent, outside any canvas, in a letterboxed canvas and in a camera canvas.
TEST(UIRaycast, TheOneElementTestAgreesWithTheFullRaycastEverywhere) {
    for (const bool camera : {false, true}) {
        // The scale is 1 and the canvas covers x 10..110, with a 10 pixel bar on each side. The
        // grid below runs from -2 to 121 across and from -2 to 100 up, so it also samples the bars
        // and points off the screen.
        UIFixture ui(120, 100);
        ui.canvas->referenceResolution = {100, 100};
        ui.canvas->letterbox = true;
        if (camera) {
            SceneObject* camObject = ui.world.CreateObject("UICamera");
            camObject->transform().localPosition = {300, 20, -10};
            Camera* cam = camObject->AddComponent<Camera>();
            cam->orthographicSize = 2.5f;
            ui.canvas->renderMode = RenderMode::ScreenSpaceCamera;
            ui.canvas->worldCamera = cam;
        }
        std::vector<SceneObject*> all;
        // Records every box for the comparison loop and returns it, so a call can go on to change
        // the element it has just added.
        auto add = [&](const std::string& name, Vec2 c, Vec2 size, SceneObject* parent = nullptr) {
            all.push_back(ui.AddBox(name, c, size, Color::White(), parent));
            return all.back();
        };
        // At 140 wide it spills over both bars, where the two tests must agree that the letterbox
        // cuts it off.
        add("wide", {0, 0}, {140, 90});
        SceneObject* bubble = add("bubble", {10, -5}, {40, 40});
        add("tip", {3, 3}, {20, 20}, bubble);
        add("hidden", {0, 0}, {30, 30})->SetActive(false);
        add("off", {0, 0}, {30, 30})->GetComponent<Image>()->SetEnabled(false);
        add("flat", {0, 0}, {30, 30})->transform().localScale = {1, 0, 1};
        add("dot", {0, 0}, {30, 30})->GetComponent<Image>()->raycastTarget = false;
        SceneObject* glass = ui.world.CreateObject("glass", &ui.canvas->sceneObject());
        glass->AddComponent<CanvasGroup>()->blocksRaycasts = false;
        add("under glass", {0, 0}, {30, 30}, glass);
        SceneObject* turned = ui.world.CreateObject("turned", &ui.canvas->sceneObject());
        turned->transform().localRotationZ = 30.0f;
        // Unequal scales under a rotation turn the child into a slanted parallelogram, which a
        // test against an upright bounding box would get wrong.
        turned->transform().localScale = {1.5f, 0.75f, 1.0f};
        turned->transform().localPosition = {-7.5f, 12.25f, 0.0f};
        add("in turned", {10, 10}, {20, 10}, turned);
        add("doomed", {-20, -20}, {20, 20});
        // Destroy only marks the object; no frame or flush runs before the loop, so the pointer
        // kept in the list stays valid. Both tests must treat the marked element alike.
        ui.world.Destroy(all.back());
        SceneObject* loose = ui.world.CreateObject("loose");
        loose->AddComponent<Image>();
        // Large enough to overlap the grid, so a test that forgets to look for a canvas would
        // report it.
        loose->transform().sizeDelta = {500, 500};
        all.push_back(loose);
        int listedCount = 0;
        for (int y = -2; y <= 102; y += 3)
            for (int x = -2; x <= 122; x += 3) {
                const Vec2 p{static_cast<float>(x), static_cast<float>(y)};
                const std::vector<RaycastResult> hits = ui.events->RaycastAll(p);
                // Checks the elements that are not in the hit list too, so a wrong yes is caught
                // as well as a wrong no.
                for (SceneObject* o : all) {
                    const bool listed = std::any_of(hits.begin(), hits.end(),
                                                    [&](const RaycastResult& r) { return r.sceneObject == o; });
                    listedCount += listed;
                    ASSERT_EQ(UIGraph::Hits(ui.world, *o, p), listed)
                        << o->name() << " at " << x << "," << y << (camera ? " (camera canvas)" : "");
                }
            }
        // If nothing were ever hit, both tests would agree on false everywhere and prove nothing.
        // The wide box alone covers about 34 by 30 grid points, roughly 1000.
        EXPECT_GT(listedCount, 500) << "the grid must cross the elements";
    }
}

TEST(UIEvents, PressAndReleaseOverOneElementClick) {
    UIFixture ui;
    std::vector<std::string> log;
    SceneObject* a = ui.AddBox("a", {-25, 0}, {40, 40});
    SceneObject* b = ui.AddBox("b", {25, 0}, {40, 40});
    a->AddComponent<Recorder>(&log);
    b->AddComponent<Recorder>(&log);
    // a covers x 5..45 and b covers 55..95, both at y 30..70. The point (50, 95) lies in neither.
    const Vec2 overA{25, 50}, overB{75, 50}, nowhere{50, 95};

    struct Case { const char* name; Vec2 down, up; bool sameFrame; std::vector<std::string> want; };
    // A release is delivered to the element that took the press, even when the pointer has moved
    // on: a gets its up over b, while b gets nothing. A click also needs the release to be over
    // the pressed element.
    const Case cases[] = {
        {"click", overA, overA, false, {"a:down", "a:up", "a:click"}},
        {"tap within one frame", overA, overA, true, {"a:down", "a:up", "a:click"}},
        {"released elsewhere", overA, overB, false, {"a:down", "a:up"}},
        {"pressed elsewhere", nowhere, overA, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Frame([&](Input& in) { in.PointerMove(c.down); });  // hover first, so only press events follow
        log.clear();
        if (c.sameFrame) {
            // Both events arrive in one frame. Reading only the final button state would lose the
            // tap, so they have to be handled one after the other.
            ui.Frame([&](Input& in) {
                in.PointerDown(c.down);
                in.PointerUp(c.up);
            });
        } else {
            ui.Frame([&](Input& in) { in.PointerDown(c.down); });
            ui.Frame([&](Input& in) {
                in.PointerMove(c.up);
                in.PointerUp(c.up);
            });
        }
        // Moving from a to b adds an exit and an enter between press and release; they are removed
        // because only the press events are compared.
        std::erase_if(log, [](const std::string& s) { return s.ends_with("enter") || s.ends_with("exit"); });
        EXPECT_EQ(log, c.want);
    }
}

// left covers x 15..45, right 55..85 and the panel 10..90. Events start at the element itself and
// go up to its ancestors. An ancestor shared by the old and the new element gets neither event, so
// the panel stays silent while the pointer moves between its children.
TEST(UIEvents, EnterAndExitFollowThePathFromTheHoveredElementUp) {
    UIFixture ui;
    std::vector<std::string> log;
    SceneObject* panel = ui.AddBox("panel", {0, 0}, {80, 80});
    panel->AddComponent<Recorder>(&log);
    ui.AddBox("left", {-20, 0}, {30, 30}, Color::White(), panel)->AddComponent<Recorder>(&log);
    ui.AddBox("right", {20, 0}, {30, 30}, Color::White(), panel)->AddComponent<Recorder>(&log);

    ui.Frame([](Input& in) { in.PointerMove({30, 50}); });
    EXPECT_EQ(log, (std::vector<std::string>{"left:enter", "panel:enter"}));
    log.clear();
    ui.Frame([](Input& in) { in.PointerMove({70, 50}); });
    EXPECT_EQ(log, (std::vector<std::string>{"left:exit", "right:enter"}));  // still inside the panel
    log.clear();
    ui.Frame([](Input& in) { in.PointerMove({2, 2}); });
    EXPECT_EQ(log, (std::vector<std::string>{"right:exit", "panel:exit"}));
}

TEST(UIEvents, PressGoesToTheNearestHandlerAboveTheElementHit) {
    UIFixture ui;
    std::vector<std::string> log;
    SceneObject* button = ui.AddBox("button", {0, 0}, {60, 60});
    button->AddComponent<Recorder>(&log);
    // The icon covers 40..60 and lies on top, so it is what the tap hits; the event has to climb
    // to its parent to find a handler.
    ui.AddBox("icon", {0, 0}, {20, 20}, Color::White(), button);  // no handler of its own
    // Hovering first gets the enter event out of the way, so after the clear the log holds only
    // what the tap causes.
    ui.Frame([](Input& in) { in.PointerMove({50, 50}); });
    log.clear();
    ui.Tap({50, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"button:down", "button:up", "button:click"}));
}

// The press leaves the event system with a remembered target. It must drop that target once the
// element is gone or inactive, so the later release brings no up, click or exit.
TEST(UIEvents, AnElementDestroyedOrHiddenWhilePressedGetsNoMoreEvents) {
    for (bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroyed" : "hidden");
        UIFixture ui;
        std::vector<std::string> log;
        SceneObject* a = ui.AddBox("a", {0, 0}, {40, 40});
        a->AddComponent<Recorder>(&log);
        // No move comes before the press, so the press itself also has to update the hover; that
        // is where a:enter in the expected log comes from.
        ui.Frame([](Input& in) { in.PointerDown({50, 50}); });
        if (destroy) ui.world.Destroy(a);
        else a->SetActive(false);
        ui.Frame();  // the destroy happens at the end of this frame
        ui.Frame([](Input& in) { in.PointerUp({50, 50}); });
        EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:down"}));
    }
}

TEST(UIEvents, ButtonFiresOnlyWhenInteractable) {
    UIFixture ui;
    SceneObject* o = ui.AddBox("swap", {0, 0}, {40, 40});
    Button* button = o->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // The first tap shows that the listener is connected; without it, the unchanged counts below
    // would say nothing.
    ui.Tap({50, 50});
    EXPECT_EQ(clicks, 1);
    button->interactable = false;
    ui.Tap({50, 50});
    EXPECT_EQ(clicks, 1);
    button->interactable = true;
    SceneObject* locked = ui.world.CreateObject("locked", &ui.canvas->sceneObject());
    // The button's own flag is true again by now, so only the group above it can stop the third
    // tap.
    locked->AddComponent<CanvasGroup>()->interactable = false;
    o->SetParent(locked, true);
    ui.Tap({50, 50});
    EXPECT_EQ(clicks, 1);
}

TEST(UIEvents, ButtonTintFollowsItsState) {
    UIFixture ui;
    SceneObject* o = ui.AddBox("b", {0, 0}, {40, 40});
    Button* button = o->AddComponent<Button>();
    Image* img = o->GetComponent<Image>();
    ui.Frame([](Input& in) { in.PointerMove({50, 50}); });
    EXPECT_EQ(img->tintColor, button->colors.highlightedColor);
    ui.Frame([](Input& in) { in.PointerDown({50, 50}); });
    EXPECT_EQ(img->tintColor, button->colors.pressedColor);
    ui.Frame([](Input& in) { in.PointerUp({50, 50}); });
    // The pointer still rests on the button, so the disabled colour has to win over the
    // highlighted one. The extra frame lets the button apply it.
    button->interactable = false;
    ui.Frame();
    EXPECT_EQ(img->tintColor, button->colors.disabledColor);
}

// The button remembers which graphics it tints; graphics that come and go on its object, also
// in place of one deleted in the same frame (which may get its address), take the tint on the
// next frame, and a deleted one is never written to.
TEST(UIEvents, ButtonTintReachesGraphicsAddedAndReplacedLater) {
    UIFixture ui;
    SceneObject* o = ui.AddBox("b", {0, 0}, {40, 40});
    Button* button = o->AddComponent<Button>();
    // The button stays in one state through all the steps, so the expected tint is constant and
    // only the set of graphics changes.
    button->interactable = false;
    ui.Frame();
    const Color tint = button->colors.disabledColor;
    ASSERT_EQ(o->GetComponent<Image>()->tintColor, tint);

    // The steps build on each other: the last component that the third one deletes is the
    // CanvasGroup added by the second. After the fifth step one Image and one RawImage remain, so
    // the loops below still have graphics to check.
    struct Step {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"a graphic added", [&] { o->AddComponent<RawImage>(); }},
        {"a non-graphic added", [&] { o->AddComponent<CanvasGroup>(); }},
        {"the last component replaced by a graphic",
         [&] {
             // The flush frees the component before the new one is created. The number of
             // components is then the same as before, so neither the count nor the address need
             // show that anything changed.
             ui.world.Destroy(o->components().back().get());
             ui.world.FlushDestroys();
             o->AddComponent<Image>();
         }},
        {"a graphic replaced by another",
         [&] {
             ui.world.Destroy(o->GetComponent<Image>());
             ui.world.FlushDestroys();
             o->AddComponent<RawImage>();
         }},
        {"a graphic destroyed this frame", [&] { ui.world.Destroy(o->GetComponent<RawImage>()); }},
    };
    for (const Step& step : steps) {
        step.change();
        ui.Frame();
        for (Graphic* g : o->GetComponents<Graphic>()) EXPECT_EQ(g->tintColor, tint) << step.what;
    }
    // No pointer event was sent in this test, so the button returns to its normal colour and not
    // to the highlighted one.
    button->interactable = true;
    ui.Frame();
    for (Graphic* g : o->GetComponents<Graphic>()) EXPECT_EQ(g->tintColor, button->colors.normalColor);
}

// A listener removed during a call no longer runs in it, and one added during a call first runs in
// the next. So the first Invoke reaches only listener 1, and the second reaches 1 and the 3 added
// before it, but not the 3 being added.
TEST(UIEvents, ListenersMayRemoveThemselvesWhileTheEventFires) {
    UIEvent<> event;
    std::vector<int> calls;
    // Declared ahead of the first listener, which captures it by reference; the real id is filled
    // in before Invoke runs.
    UIEvent<>::ListenerId second = 0;
    event.AddListener([&] {
        calls.push_back(1);
        // On the second Invoke this id has already been removed, so removing it again must do no
        // harm.
        event.RemoveListener(second);
        event.AddListener([&] { calls.push_back(3); });
    });
    second = event.AddListener([&] { calls.push_back(2); });
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1}));
    calls.clear();
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST(UISlider, PressAndDragSetTheValueAndItsFill) {
    UIFixture ui;
    SceneObject* o = ui.AddBox("slider", {0, 0}, {80, 20});  // screen x 10..90
    Slider* slider = o->AddComponent<Slider>();
    SceneObject* fill = ui.world.CreateObject("fill", o);
    fill->transform().anchorMin = {0, 0};
    fill->transform().anchorMax = {1, 1};
    // The fill must lie below the slider. The refused call after this one leaves the first fill in
    // place, as the width checks at the end show.
    ASSERT_TRUE(slider->SetFillRect(fill));
    EXPECT_FALSE(slider->SetFillRect(&ui.canvas->sceneObject()));  // not below the slider
    std::vector<float> changes;
    slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });

    // The value is the position along the 80 pixel width: (70 - 10) / 80 = 0.75. In the same way x
    // = 30 gives 0.25.
    ui.Frame([](Input& in) { in.PointerDown({70, 50}); });
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    ui.Frame([](Input& in) { in.PointerMove({30, 50}); });
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    // The pointer is also off the slider here, so the drag has to stay with the element pressed
    // and not follow the hover.
    ui.Frame([](Input& in) { in.PointerMove({200, 50}); });  // past the end: clamped
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    ui.Frame([](Input& in) { in.PointerUp({200, 50}); });
    // The release happens where the last move ended and adds no fourth change.
    EXPECT_EQ(changes, (std::vector<float>{0.75f, 0.25f, 1.0f}));
    EXPECT_FLOAT_EQ(fill->transform().anchorMax.x, 1.0f);
    // Moves the fill but calls no listener: half of 80 is 40 wide, and the list of changes keeps
    // its three entries.
    slider->SetValueWithoutNotify(0.5f);
    EXPECT_FLOAT_EQ(fill->transform().rectSize().x, 40.0f);
    EXPECT_EQ(changes.size(), 3u);
}

TEST(UISlider, ValuesAreClampedRoundedAndSafeAgainstNan) {
    Slider s;
    s.minValue = 0;
    s.maxValue = 10;
    s.wholeNumbers = true;
    s.SetValue(3.6f);
    EXPECT_EQ(s.value(), 4.0f);
    s.SetValue(99.0f);
    EXPECT_EQ(s.value(), 10.0f);
    // Every comparison with NaN is false, so a plain clamp can let it through; the slider falls
    // back to the minimum instead.
    s.SetValue(std::nanf(""));
    EXPECT_EQ(s.value(), 0.0f);
    // With both ends at 0 the normalised value would be 0 / 0, so an empty range has to yield 0.
    s.maxValue = 0;  // empty range
    EXPECT_EQ(s.normalizedValue(), 0.0f);
}

}  // namespace
}  // namespace engine::test
