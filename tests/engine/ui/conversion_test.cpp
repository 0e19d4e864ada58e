// Canvas scaling for every window shape, and the screen / world / local conversions the game
// aims with.
#include <gtest/gtest.h>

#include "engine/ui/camera.h"
#include "engine/ui/rect_utility.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {
namespace {

// Keeps the order of the hits, so comparing the result with a list checks order and count as well
// as membership.
std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.sceneObject->name());
    return out;
}

// The board stands in for the reference area, so its transformed corners show where that area
// lands on screen. For a 1920x1080 window the scale is the smaller of 1920/1080 and 1080/1920,
// 0.5625. The board is then 607.5 by 1080 pixels and touches the top and bottom edges.
TEST(UICanvas, TheWholeReferenceAreaIsVisibleOnAnyWindowShape) {
    struct Case { int w, h; bool letterbox; };
    const Case cases[] = {{1080, 1920, false}, {540, 960, false}, {1920, 1080, false}, {1000, 3000, false},
                          {1440, 1920, true}, {1920, 1080, true}, {301, 1999, true}};
    World world;
    SceneObject* o = world.CreateObject("Canvas");
    Canvas* canvas = o->AddComponent<Canvas>();
    SceneObject* board = world.CreateObject("board", o);
    board->transform().sizeDelta = {1080, 1920};  // the reference area, centred
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.letterbox ? " letterboxed" : ""));
        Screen::SetSize(c.w, c.h);
        canvas->letterbox = c.letterbox;
        // Size and flag are both set before Refresh, and the corners are read after it, so they
        // belong to this case and not to the previous one.
        canvas->Refresh();
        // The board is centred on its pivot, so its corners lie half of 1080 and half of 1920 away
        // from the local origin.
        const Vec3 lo = board->transform().TransformPoint({-540, -960});
        const Vec3 hi = board->transform().TransformPoint({540, 960});
        // The hundredth of a pixel allows for float rounding when an edge falls exactly on the
        // window border.
        EXPECT_GE(lo.x, -0.01f);
        EXPECT_GE(lo.y, -0.01f);
        EXPECT_LE(hi.x, c.w + 0.01f);
        EXPECT_LE(hi.y, c.h + 0.01f);
        // Touches the screen on its tighter side, and keeps its shape.
        const bool fillsWidth = std::abs(hi.x - lo.x - c.w) < 0.5f;
        const bool fillsHeight = std::abs(hi.y - lo.y - c.h) < 0.5f;
        EXPECT_TRUE(fillsWidth || fillsHeight);
        // A canvas stretched to fill both sides would pass every check above; only the ratio shows
        // that x and y share one scale.
        EXPECT_NEAR((hi.x - lo.x) / (hi.y - lo.y), 1080.0f / 1920.0f, 1e-3f);
        const ScreenRect r = canvas->screenRect();
        // With letterboxing the canvas shrinks to the reference area. At 1440x1920 the scale is 1,
        // so the rectangle is 1080 wide and starts at x = (1440 - 1080) / 2 = 180.
        if (c.letterbox) {
            EXPECT_NEAR(r.width, hi.x - lo.x, 0.5f);
            EXPECT_NEAR(r.x, lo.x, 0.5f);
        } else {
            EXPECT_NEAR(r.width, c.w, 0.5f);  // the canvas itself covers the screen
            EXPECT_NEAR(r.height, c.h, 0.5f);
        }
    }
}

TEST(UICanvas, ARootCanvasBelowAPlainObjectStillCoversTheScreen) {
    UIFixture ui(100, 100);
    // The holder moves, scales and turns what is below it. A root canvas must ignore all three, or
    // the box would leave its place.
    SceneObject* holder = ui.world.CreateObject("holder");
    holder->transform().localPosition = {7, 9, 0};
    holder->transform().localScale = {2, 2, 1};
    holder->transform().localRotationZ = 90.0f;
    SceneObject* c = ui.world.CreateObject("GameCanvas", holder);
    Canvas* canvas = c->AddComponent<Canvas>();
    canvas->referenceResolution = {100, 100};
    ui.AddBox("corner", {-40, -40}, {10, 10}, Color::White(), c);
    // The box centre is (-40, -40) from the middle of a 100x100 screen, which is pixel (10, 10).
    // The fixture's own canvas is empty here and adds no hits.
    EXPECT_EQ(Names(ui.events->RaycastAll(Vec2{10, 10})), (std::vector<std::string>{"corner"}));
    const ScreenRect r = canvas->screenRect();
    EXPECT_NEAR(r.x, 0, 0.01f);
    EXPECT_NEAR(r.width, 100, 0.01f);
}

TEST(UICanvas, MatchModesPickTheScaleFactor) {
    World world;
    Canvas* canvas = world.CreateObject("Canvas")->AddComponent<Canvas>();
    canvas->referenceResolution = {100, 100};
    Screen::SetSize(200, 50);
    struct Case { ScreenMatchMode mode; float match; float want; };
    // The width ratio is 200/100 = 2 and the height ratio 50/100 = 0.5. Expand takes the smaller
    // and Shrink the larger. Match 0 follows the width and 1 the height; halfway gives 1, the
    // geometric mean, where a plain average would give 1.25.
    for (const Case& c : {Case{ScreenMatchMode::Expand, 0, 0.5f}, Case{ScreenMatchMode::Shrink, 0, 2.0f},
                          Case{ScreenMatchMode::MatchWidthOrHeight, 0, 2.0f},
                          Case{ScreenMatchMode::MatchWidthOrHeight, 1, 0.5f},
                          Case{ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.0f}}) {
        canvas->screenMatchMode = c.mode;
        canvas->matchWidthOrHeight = c.match;
        // No Refresh runs between the cases, so the factor has to come from the fields as they
        // stand at the call.
        EXPECT_NEAR(canvas->currentScaleFactor(), c.want, 1e-5f);
    }
    canvas->referenceResolution = {0, 100};  // nonsense from content must not divide by zero
    EXPECT_EQ(canvas->currentScaleFactor(), 1.0f);
}

TEST(UICamera, WorldAndScreenAreInverses) {
    World world;
    Screen::SetSize(1080, 1920);
    SceneObject* o = world.CreateObject("UICamera");
    o->transform().localPosition = {3, -2, -10};
    Camera* cam = o->AddComponent<Camera>();
    // The orthographic size is half the visible height: 1920 / (2 * 9.6) = 100.
    cam->orthographicSize = 9.6f;  // 100 pixels per unit
    EXPECT_EQ(cam->WorldToScreenPoint({3, -2, 0}).xy(), (Vec2{540, 960}));
    // One unit right of and above the camera adds 100 pixels to the centre (540, 960). The z
    // result is the distance from the camera, 5 - (-10) = 15, and the way back needs it to restore
    // the world z.
    const Vec3 s = cam->WorldToScreenPoint({4, -1, 5});
    EXPECT_NEAR(s.x, 640, 1e-3f);
    EXPECT_NEAR(s.y, 1060, 1e-3f);
    EXPECT_NEAR(s.z, 15, 1e-4f);
    const Vec3 back = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(back.x, 4, 1e-5f);
    EXPECT_NEAR(back.y, -1, 1e-5f);
    EXPECT_NEAR(back.z, 5, 1e-5f);
}

TEST(UIRectUtility, ScreenToLocalInvertsWhatTheElementDrawsThrough) {
    for (bool withCamera : {false, true}) {
        SCOPED_TRACE(withCamera ? "camera canvas" : "overlay canvas");
        UIFixture ui(1080, 1920);
        // An overlay canvas is converted with a null camera, so the same calls below cover both
        // modes.
        Camera* cam = nullptr;
        if (withCamera) {
            SceneObject* camObject = ui.world.CreateObject("UICamera");
            camObject->transform().localPosition = {0, 0, -10};
            cam = camObject->AddComponent<Camera>();
            ui.canvas->renderMode = RenderMode::ScreenSpaceCamera;
            ui.canvas->worldCamera = cam;
        }
        // The canvas has to take up its render mode and camera before any point below it is
        // converted.
        ui.canvas->Refresh();
        SceneObject* parent = ui.world.CreateObject("parent", &ui.canvas->sceneObject());
        // Rotation together with unequal scales mixes x and y, so an inverse that only subtracts
        // the position and divides by the scale would miss the point.
        parent->transform().localRotationZ = 30.0f;
        parent->transform().localScale = {2, 0.5f, 1};
        parent->transform().localPosition = {100, -200, 0};
        SceneObject* content = ui.world.CreateObject("shottingLineContent", parent);
        content->transform().sizeDelta = {1150, 1500};
        // With the pivot at the bottom centre, local y runs from 0 to 1500 and x from -575 to 575.
        // All three sample points lie inside or on the edge.
        content->transform().pivot = {0.5f, 0.0f};
        for (Vec2 local : {Vec2{0, 0}, Vec2{-525, 50}, Vec2{300, 1400}}) {
            const Vec3 world = content->transform().TransformPoint(local);
            const Vec2 screen = UIRectUtility::WorldToScreenPoint(cam, world);
            Vec2 back;
            ASSERT_TRUE(UIRectUtility::ScreenPointToLocalPointInRectangle(content->transform(), screen, cam, back));
            EXPECT_NEAR(back.x, local.x, 0.05f);
            EXPECT_NEAR(back.y, local.y, 0.05f);
        }
        // What the event system hits is what the conversion says is inside.
        content->AddComponent<Image>();
        // Ten units above the bottom edge is inside and ten below it is outside, so the two checks
        // bracket the edge.
        const Vec2 inside = UIRectUtility::WorldToScreenPoint(cam, content->transform().TransformPoint({0, 10}));
        EXPECT_TRUE(UIRectUtility::RectangleContainsScreenPoint(content->transform(), inside, cam));
        EXPECT_EQ(ui.events->RaycastAll(inside).front().sceneObject, content);
        const Vec2 below = UIRectUtility::WorldToScreenPoint(cam, content->transform().TransformPoint({0, -10}));
        EXPECT_FALSE(UIRectUtility::RectangleContainsScreenPoint(content->transform(), below, cam));

        // A zero scale flattens the parent to a line, and many local points share one screen
        // point. No inverse exists, so the conversion must report failure.
        parent->transform().localScale = {0, 1, 1};
        Vec2 unused;
        EXPECT_FALSE(UIRectUtility::ScreenPointToLocalPointInRectangle(content->transform(), inside, cam, unused));
    }
}

}  // namespace
}  // namespace engine::test
