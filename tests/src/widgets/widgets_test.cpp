// The UI widgets with the timings, shifts and colours players see: double click and long press
// against the clock, the safe-area shift, the gradient's ends, and the web view's round trip
// through the host plugin.
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/host/desktop/desktop_host_plugin.h"
#include "engine/host/host_actions.h"
#include "src/widgets/image_gradient.h"
#include "src/widgets/pointer_handlers.h"
#include "src/widgets/safe_area_padding.h"
#include "src/widgets/web_view_panel.h"
#include "tests/src/platform/bridge_fixture.h"

namespace zintra {
namespace {

// Frames of 0.1 s: every time below is a whole number of them.
struct Widgets : test::BridgeFixture {
    // The clock moves by 0.1 s on each world frame, so the tests wait by running frames and take
    // no real time.
    Widgets() { world.SetClock(std::make_unique<engine::FixedStepClock>(0.1)); }
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame: a product that floating point leaves at 2.9999
        // still runs 3 frames, where plain truncation would run 2 and shift the press times.
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) world.Frame();
    }
    // Each call makes an object of its own, so a component from one case does not share an object
    // with the next.
    template <class T> T* Add(const char* name = "Element") { return world.CreateObject(name)->AddComponent<T>(); }
    engine::PointerEventData data;
};

// Presses go straight to OnPointerDown with no event system between, so only the component's own
// timing against the clock is measured.
TEST_F(Widgets, DoubleClickFiresOnASecondPressWithinHalfASecond) {
    struct Case {
        std::vector<double> pressesAt;  // seconds after the first
        // In the third case the presses at 0.2 and 0.4 both lie within half a second of the one at
        // 0.0, giving 2. In the fourth, 0.6 comes too late for 0.0 but is itself only 0.3 before
        // 0.9, giving 1.
        int fired;
    } cases[] = {
        {{0.0, 0.4}, 1},
        {{0.0, 0.6}, 0},
        {{0.0, 0.2, 0.4}, 2},  // the first press stays the reference
        {{0.0, 0.6, 0.9}, 1},  // 0.6 starts a new run
    };
    for (const Case& c : cases) {
        auto* d = Add<UIPointerDoubleClick>();
        int fired = 0;
        d->onClick.AddListener([&](engine::PointerEventData&) { ++fired; });
        Run(1.0);  // away from the start-up moment
        double at = 0.0;
        for (double t : c.pressesAt) {
            // Press times count from the first press, so the wait is the gap since the previous
            // one: for 0.0, 0.2, 0.4 the world runs 0, 2 and 2 frames.
            Run(t - at);
            at = t;
            d->OnPointerDown(data);
        }
        EXPECT_EQ(fired, c.fired) << c.pressesAt.size() << " presses, the last at " << c.pressesAt.back();
    }
}

// The hold times lie on both sides of the component's default threshold, which is not set here.
// The 3.0 case holds far past it to show that a long press is not repeated while the pointer stays
// down.
TEST_F(Widgets, LongPressFiresOnceAfterTheThresholdAndSwallowsThatClick) {
    struct Case {
        double held;
        int longPresses, clicks;
    } cases[] = {{1.5, 1, 0}, {0.5, 0, 1}, {3.0, 1, 0}};
    for (const Case& c : cases) {
        auto* p = Add<UIPointerLongPress>();
        int longPresses = 0, clicks = 0;
        p->onLongPress.AddListener([&] { ++longPresses; });
        p->onClick.AddListener([&] { ++clicks; });
        p->OnPointerDown(data);
        Run(c.held);
        p->OnPointerUp(data);
        // The click is delivered by hand after every release, even a late one, so a count of 0
        // means the component itself held it back after a long press.
        p->OnPointerClick(data);
        // Time after the release lets a press that was not ended by OnPointerUp show itself as an
        // extra long press.
        Run(0.5);
        EXPECT_EQ(longPresses, c.longPresses) << "held " << c.held;
        EXPECT_EQ(clicks, c.clicks) << "held " << c.held;
    }
    // Leaving the element ends the press: no long press after it.
    auto* p = Add<UIPointerLongPress>();
    int longPresses = 0;
    p->onLongPress.AddListener([&] { ++longPresses; });
    p->OnPointerDown(data);
    Run(0.5);
    p->OnPointerExit(data);
    // With the 0.5 s before the exit this makes 1.5 s, the same time that fires in the first case,
    // so only the exit can explain a count of 0.
    Run(1.0);
    EXPECT_EQ(longPresses, 0);
}

TEST_F(Widgets, ClickAndDownUpPassTheEventData) {
    auto* click = Add<UIPointerClick>();
    auto* downUp = Add<UIPointerDownUp>();
    std::vector<std::string> seen;
    click->onClick.AddListener([&](engine::PointerEventData& d) { seen.push_back("click " + std::to_string(d.button)); });
    downUp->onPressDown.AddListener([&](engine::PointerEventData&) { seen.push_back("down"); });
    downUp->onPressUp.AddListener([&](engine::PointerEventData&) { seen.push_back("up"); });
    // The listener writes the button into its text, so "click 1" shows that the caller's event
    // data reached it.
    data.button = 1;
    downUp->OnPointerDown(data);
    downUp->OnPointerUp(data);
    click->OnPointerClick(data);
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "click 1"}));
}

// Each bar starts at y 20, so an unnotched top bar ends at 20 + 144 = 164 and an unnotched bottom
// bar at 20 - 102 = -82, while x stays 10.
TEST_F(Widgets, SafeAreaPaddingShiftsOnceAtStart) {
    struct Case {
        SafeType type;
        bool notched;
        float dy;
    } cases[] = {
        {SafeType::TOP, false, 144.0f},
        {SafeType::TOP, true, 0.0f},
        {SafeType::BOTTOM, false, -102.0f},
        // A notched screen moves a bottom element only on Android, whose bars overlap it.
        {SafeType::BOTTOM, true, SafeAreaPadding::kOnAndroid ? -102.0f : 0.0f},
    };
    for (const Case& c : cases) {
        // The host's answer is set before the component exists, so it is in place whenever the
        // component asks for it.
        plugin->Answer(engine::host_action::HasNotchInScreen, c.notched ? "Y" : "N");
        engine::SceneObject* o = world.CreateObject("Bar");
        o->transform().SetAnchoredPosition({10.0f, 20.0f});
        // The type is set after the component is added but before the first frame, in time for the
        // shift made at start.
        o->AddComponent<SafeAreaPadding>()->type = c.type;
        // Three frames run here; a shift repeated on each one would put the top bar at 20 + 3 *
        // 144 = 452 instead of 164.
        Run(0.3);  // started once, then more frames
        EXPECT_EQ(o->transform().anchoredPosition().x, 10.0f);
        EXPECT_EQ(o->transform().anchoredPosition().y, 20.0f + c.dy) << static_cast<int>(c.type) << " " << c.notched;
    }
    // Another platform's notched screen moves nothing; Android's keeps its top and moves its bottom.
    EXPECT_EQ(SafeAreaPadding::Shift(SafeType::BOTTOM, true, false), 0.0f);
    EXPECT_EQ(SafeAreaPadding::Shift(SafeType::TOP, true, false), 0.0f);
    // Passing the platform as an argument lets both rules be checked on whichever platform runs
    // the test, unlike the cases above, which depend on kOnAndroid.
    EXPECT_EQ(SafeAreaPadding::Shift(SafeType::BOTTOM, true, true), -102.0f);
    EXPECT_EQ(SafeAreaPadding::Shift(SafeType::TOP, true, true), 0.0f);
}

TEST_F(Widgets, GradientBlendsFromColor1ToColor2AlongItsAngle) {
    engine::SceneObject* o = world.CreateObject("Panel");
    o->transform().sizeDelta = {200.0f, 100.0f};  // pivot in the middle: x -100..100, y -50..50
    auto* g = o->AddComponent<ImageGradient>();
    g->Color1 = {1.0f, 0.0f, 0.0f, 1.0f};
    g->Color2 = {0.0f, 0.0f, 1.0f, 0.5f};
    struct Case {
        float angle;
        engine::Vec2 at;
        float red, blue, alpha;
    } cases[] = {
        {-90.0f, {-100.0f, 0.0f}, 1.0f, 0.0f, 1.0f},   // default: Color1 at the left edge
        {-90.0f, {100.0f, 0.0f}, 0.0f, 1.0f, 0.5f},    // Color2 at the right
        {-90.0f, {0.0f, 50.0f}, 0.5f, 0.5f, 0.75f},    // halfway across, whatever the height
        {0.0f, {0.0f, -50.0f}, 0.0f, 1.0f, 0.5f},      // 0 degrees: Color2 at the bottom
        {0.0f, {0.0f, 50.0f}, 1.0f, 0.0f, 1.0f},       // Color1 at the top
    };
    // Any engine::Graphic will do as the one whose mesh is changed: the gradient reads its rectangle.
    struct Plain : engine::Graphic {
        // Nothing is drawn from this graphic: the test hands its own vertex to ModifyMesh.
        void PopulateMesh(engine::UIMesh&, const engine::MeshContext&) override {}
    };
    auto* graphic = o->AddComponent<Plain>();
    for (const Case& c : cases) {
        g->Angle = c.angle;
        // Red starts at 0.5 while the other channels start at 1, so a gradient that overwrote the
        // colour would fail on red.
        std::vector<engine::UIVertex> v{{c.at, {0.5f, 1.0f, 1.0f, 1.0f}, {}}};
        g->ModifyMesh(v, *graphic);
        EXPECT_NEAR(v[0].color.r, 0.5f * c.red, 1e-5) << c.angle << " at " << c.at.x << "," << c.at.y;
        EXPECT_NEAR(v[0].color.b, c.blue, 1e-5) << c.angle << " at " << c.at.x << "," << c.at.y;
        EXPECT_NEAR(v[0].color.a, c.alpha, 1e-5) << c.angle << " at " << c.at.x << "," << c.at.y;
    }
}

TEST_F(Widgets, WebViewPanelOpensThePageAndReportsItsStartAndClose) {
    engine::SceneObject* panelObject = world.CreateObject("Panel");
    // The template child is made before the component is added, because the panel is expected to
    // have found and hidden it by the time AddComponent returns.
    world.CreateObject(WebViewPanel::kTemplateName, panelObject);
    auto* panel = panelObject->AddComponent<WebViewPanel>();
    ASSERT_TRUE(panel->webViewTemplate);
    EXPECT_FALSE(panel->webViewTemplate->activeSelf());
    bridge();
    std::vector<std::string> events;
    panel->OnPageViewStartCallBack([&](const std::string& url) { events.push_back("start " + url); });
    panel->OnPageViewCompleteCallBack([&](int status, const std::string& url) {
        events.push_back("finish " + std::to_string(status) + " " + url);
    });
    panel->OnPageViewCloseCallBack([&] { events.push_back("close"); });

    // A file address is refused. The count of one OpenWebView call below also proves that the
    // refused one never reached the host.
    EXPECT_FALSE(panel->LoadUrl("file:///etc/passwd"));
    ASSERT_TRUE(panel->LoadUrl("https://example.invalid/help"));
    const auto calls = plugin->CallsOf(engine::host_action::OpenWebView);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].param, "https://example.invalid/help");
    ASSERT_TRUE(panel->webView);
    EXPECT_TRUE(panel->webView->activeSelf());

    // The host's messages are fields split by "|": "finish|200|URL" reaches its listener as status
    // 200 and the address.
    plugin->Send("start|https://example.invalid/help", engine::host_action::BackWebView);
    plugin->Send("finish|200|https://example.invalid/help", engine::host_action::BackWebView);
    plugin->Send("close", engine::host_action::BackWebView);
    // A frame runs before the events are compared, and their order must be the order of sending.
    Run(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"start https://example.invalid/help",
                                                "finish 200 https://example.invalid/help", "close"}));
    // Closing hides the view's object; the panel still holds it.
    EXPECT_FALSE(panel->webView->activeSelf());
}

// The plugin is called directly and its queued messages are read from the outbox, so no world or
// panel is needed.
TEST(DesktopWebView, TheSystemBrowserTakesThePageAndTheViewClosesAtOnce) {
    for (bool opens : {true, false}) {
        std::vector<std::string> opened;
        engine::DesktopHostPlugin::Options o;
        o.openUrl = [&](const std::string& url) {
            opened.push_back(url);
            // The opener's result decides whether a start is reported. Either way a close follows,
            // so a panel waiting on the page is not left open.
            return opens;
        };
        engine::DesktopHostPlugin desktop(o);
        desktop.CallCallbackAction(engine::host_action::OpenWebView, "https://example.invalid/");
        EXPECT_EQ(opened, std::vector<std::string>{"https://example.invalid/"});
        const std::string started = engine::FormatHostMessage("start|https://example.invalid/", engine::host_action::BackWebView);
        const std::string closed = engine::FormatHostMessage("close", engine::host_action::BackWebView);
        const std::vector<std::string> expected = opens ? std::vector<std::string>{started, closed}
                                                        : std::vector<std::string>{closed};
        EXPECT_EQ(desktop.outbox().TakeAll(), expected);
    }
}

}  // namespace
}  // namespace zintra
