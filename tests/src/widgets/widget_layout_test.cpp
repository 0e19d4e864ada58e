// The widgets as content places them: built from a layout, pressed, held and drawn through the
// event system and the renderer, and the web view's page handed to the desktop's opener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/decode.h"
#include "engine/ui/camera.h"
#include "src/widgets/image_gradient.h"
#include "src/widgets/pointer_handlers.h"
#include "src/widgets/render_camera_tool.h"
#include "src/widgets/safe_area_padding.h"
#include "src/widgets/web_view_panel.h"
#include "tests/src/widgets/widget_screen.h"

namespace zintra {
namespace {

using test::WidgetScreen;

// The valid layout is checked field by field first. Then single broken components are loaded to
// see that loading fails with a message naming what was wrong.
TEST_F(WidgetScreen, LayoutFieldsReachTheWidgetsAndBadOnesAreNamed) {
    engine::SceneObject* root = Build();
    ASSERT_TRUE(root);
    // These two limits decide the case tables of the press tests below: a hold is long from 1.0 s,
    // and two presses pair up within 0.5 s.
    EXPECT_EQ(Get<UIPointerLongPress>(root, "Card")->durationThreshold, 1.0f);
    EXPECT_EQ(Get<UIPointerDoubleClick>(root, "Banner")->Interval, 0.5f);
    EXPECT_EQ(Get<SafeAreaPadding>(root, "Footer")->type, SafeType::BOTTOM);
    const ImageGradient* g = Get<ImageGradient>(root, "Gradient");
    EXPECT_EQ(g->Color1.r, 1.0f);
    EXPECT_EQ(g->Color2.b, 1.0f);
    EXPECT_TRUE(Get<UIPointerClick>(root, "Clicker") && Get<UIPointerDownUp>(root, "Clicker") &&
                Get<UIBaseAnimation>(root, "Page"));
    // Asserted rather than expected, because the next line dereferences the panel. The template is
    // compared as an object, so the layout's reference must have resolved to the child under Web.
    ASSERT_TRUE(Get<WebViewPanel>(root, "Web"));
    EXPECT_EQ(Get<WebViewPanel>(root, "Web")->webViewTemplate, root->Find("Web/WebViewTemplate"));

    struct Case {
        const char* component;
        const char* error;  // a part of the layout's error
    } cases[] = {
        {R"({"type": "UIPointerClick", "onClick": 1})", "onClick"},
        {R"({"type": "SafeAreaPadding", "safeType": "LEFT"})", "safeType"},
        {R"({"type": "UIPointerDoubleClick", "Interval": "fast"})", "Interval"},
        {R"({"type": "ImageGradient", "Color1": "red"})", "Color1"},
        {R"({"type": "RenderCameraTool", "width": 0})", "width"},
        {R"({"type": "RenderCameraTool", "camera": "NoSuchCamera"})", "NoSuchCamera"},
    };
    for (const Case& c : cases) {
        engine::LayoutLoader loader(nullptr);
        // The component is spliced into a minimal one-object document, so a failure can be put
        // down to that component. The error must contain the field's name or, in the last case,
        // the name of the camera that was not found.
        const std::string doc = std::string(R"({"format": 1, "root": {"name": "Bad", "components": [)") + c.component + "]}}";
        engine::LayoutResult r = loader.InstantiateDocument(nlohmann::ordered_json::parse(doc), ui.world);
        EXPECT_FALSE(r) << c.component;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.component << ": " << r.error;
    }
}

TEST_F(WidgetScreen, DoubleClickFiresOnASecondPressWithinTheInterval) {
    // With an Interval of 0.5 s, gaps of 0.4 and 0.2 s pair the presses into one double click,
    // while 0.6 s leaves two single presses and fires nothing.
    struct Case {
        double gap;  // seconds between the two presses
        int fired;
    } cases[] = {{0.4, 1}, {0.6, 0}, {0.2, 1}};
    for (const Case& c : cases) {
        engine::SceneObject* root = Build();
        int fired = 0;
        Get<UIPointerDoubleClick>(root, "Banner")->onClick.AddListener([&](engine::PointerEventData& d) {
            EXPECT_EQ(d.pointerPress, root->Find("Banner"));
            ++fired;
        });
        Idle(1.0);  // away from the start-up moment
        Press(kBanner);
        Release(kBanner);
        // Press and Release account for the 0.2 s taken off here, so a gap of 0.6 idles for 0.4 s
        // and a gap of 0.2 does not idle at all.
        Idle(c.gap - 0.2);
        Press(kBanner);
        Release(kBanner);
        EXPECT_EQ(fired, c.fired) << "presses " << c.gap << " s apart";
        // The listener refers to locals of this pass, so the widgets must go before the pass ends.
        // It also keeps one layout at a time under the pointer.
        ui.world.DestroyImmediate(root);
    }
}

TEST_F(WidgetScreen, LongPressFiresOnceAfterTheThresholdAndSwallowsItsClick) {
    // The threshold is 1.0 s. Holding for 1.5 s gives a long press and no click, 0.5 s gives a
    // plain click, and 3.0 s shows that the long press does not repeat. Leaving the card cancels
    // both.
    struct Case {
        double held;
        bool leaves;  // the pointer leaves the card before the threshold
        int longPresses, clicks;
    } cases[] = {{1.5, false, 1, 0}, {0.5, false, 0, 1}, {3.0, false, 1, 0}, {1.5, true, 0, 0}};
    for (const Case& c : cases) {
        engine::SceneObject* root = Build();
        auto* press = Get<UIPointerLongPress>(root, "Card");
        int longPresses = 0, clicks = 0;
        press->onLongPress.AddListener([&] { ++longPresses; });
        press->onClick.AddListener([&] { ++clicks; });
        Press(kCard);
        // The pointer moves off while still pressed, before the idle that would carry the hold
        // past the threshold.
        if (c.leaves) ui.Frame([](engine::Input& in) { in.PointerMove(kOutside); });
        Idle(c.held - 0.1);
        Release(c.leaves ? kOutside : kCard);
        // Time after the release lets a late or repeated event show up before the counts are
        // compared.
        Idle(0.5);
        EXPECT_EQ(longPresses, c.longPresses) << "held " << c.held << (c.leaves ? ", left" : "");
        EXPECT_EQ(clicks, c.clicks) << "held " << c.held << (c.leaves ? ", left" : "");
        ui.world.DestroyImmediate(root);
    }
}

// Both components sit on the same object and write to one list, so the list shows their relative
// order as well as that each heard the tap.
TEST_F(WidgetScreen, ClickAndDownUpHearOneTapInOrder) {
    engine::SceneObject* root = Build();
    std::vector<std::string> seen;
    Get<UIPointerDownUp>(root, "Clicker")->onPressDown.AddListener([&](engine::PointerEventData&) { seen.push_back("down"); });
    Get<UIPointerDownUp>(root, "Clicker")->onPressUp.AddListener([&](engine::PointerEventData&) { seen.push_back("up"); });
    Get<UIPointerClick>(root, "Clicker")->onClick.AddListener([&](engine::PointerEventData& d) {
        seen.push_back("click at " + std::to_string(static_cast<int>(d.position.x)) + "," +
                       std::to_string(static_cast<int>(d.position.y)));
    });
    Press(kClicker);
    Release(kClicker);
    Press(kCard);  // elsewhere: nobody here hears it
    Release(kCard);
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "click at 50,50"}));
}

// Each expected value is the starting offset plus one shift. The idle leaves time for a repeated
// shift to show: the header would then read 298 instead of 154, and the footer -214 instead of
// -112.
TEST_F(WidgetScreen, SafeAreaPaddingMovesItsElementOnceWhenItStarts) {
    engine::SceneObject* root = Build();
    Idle(0.3);
    EXPECT_EQ(root->Find("Header")->transform().anchoredPosition().y, 10.0f + 144.0f);
    EXPECT_EQ(root->Find("Footer")->transform().anchoredPosition().y, -10.0f - 102.0f);
}

TEST_F(WidgetScreen, GradientRunsFromColor1OnTheLeftToColor2OnTheRight) {
    Build();
    ui.Frame();
    const engine::FrameImage frame = ui.Render();
    // The gradient spans x 110..190 at y 130..170 from the top.
    const engine::Rgba8 left = frame.PixelAt(112, 150), mid = frame.PixelAt(150, 150), right = frame.PixelAt(188, 150);
    EXPECT_GT(left.r, 230);
    EXPECT_LT(left.b, 25);
    EXPECT_GT(right.b, 230);
    EXPECT_LT(right.r, 25);
    EXPECT_NEAR(mid.r, 128, 8);
    EXPECT_NEAR(mid.b, 128, 8);
}

TEST_F(WidgetScreen, WebViewOpensItsPageThroughTheDesktopsOpener) {
    // Held by reference, so the list read at the end includes what LoadUrl caused to be opened
    // after this line.
    const std::vector<std::string>& opened = CaptureOpenedUrls();
    engine::SceneObject* root = Build();
    auto* panel = Get<WebViewPanel>(root, "Web");
    std::vector<std::string> events;
    // Both callbacks are set before LoadUrl so that the start event cannot be missed.
    panel->OnPageViewStartCallBack([&](const std::string& url) { events.push_back("start " + url); });
    panel->OnPageViewCloseCallBack([&] { events.push_back("close"); });
    ASSERT_TRUE(panel->LoadUrl("https://example.invalid/rules"));
    EXPECT_EQ(panel->webView->transform().sizeDelta.x, -20.0f);  // placed like its template
    Idle(0.2);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.invalid/rules"});
    EXPECT_EQ(events, (std::vector<std::string>{"start https://example.invalid/rules", "close"}));
    // The web view object still exists after closing; it is hidden, not destroyed.
    EXPECT_FALSE(panel->webView->activeSelf());
}

TEST_F(WidgetScreen, RenderToolOfALayoutRendersItsSceneCamera) {
    // The camera must exist before Build, since a layout naming an unknown camera fails to load.
    // It stands outside the layout and is found by name.
    ui.world.CreateObject("PreviewCamera")->AddComponent<engine::Camera>();
    engine::SceneObject* root = Build(R"({"format": 1, "root": {"name": "Preview", "components": [
        {"type": "RenderCameraTool", "camera": "PreviewCamera", "width": 64, "height": 32}]}})");
    ASSERT_TRUE(root);
    auto* tool = root->GetComponent<RenderCameraTool>();
    ASSERT_TRUE(tool->renderCamera);
    EXPECT_EQ(tool->renderCamera->sceneObject().name(), "PreviewCamera");
    const std::vector<std::uint8_t> png = tool->GetBytes();
    std::string error;
    const auto view = engine::DecodePng("view", png, error);
    ASSERT_TRUE(view) << error;
    // The picture takes its size from the layout's width and height. This test gives the camera no
    // canvas of its own, so the pixels are not checked.
    EXPECT_EQ(view->width, 64);
    EXPECT_EQ(view->height, 32);
}

}  // namespace
}  // namespace zintra
