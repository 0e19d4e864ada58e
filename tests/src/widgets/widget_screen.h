#pragma once
// A headless screen (200 x 200, canvas units = pixels) holding one layout of every widget, the
// Android bridge on a scripted host plugin, and frames of 0.1 s: what the widget tests press,
// hold and draw through the event system, as a player's pointer would.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/host/host_actions.h"
#include "engine/host/host_plugin.h"
#include "engine/host/scripted/scripted_host_plugin.h"
#include "engine/layout/component_registry.h"
#include "engine/layout/layout_loader.h"
#include "src/platform/android_ext.h"
#include "src/platform/desktop_host.h"
#include "src/widgets/widget_components.h"
#include "tests/engine/ui/ui_fixture.h"

namespace zintra::test {

// Centres in canvas units from the middle of the screen; screen points are from the bottom left.
inline constexpr const char* kWidgetLayout = R"({
  "format": 1,
  "root": {"name": "Screen", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]}, "children": [
    {"name": "Card", "rect": {"anchoredPosition": [-50, 50], "sizeDelta": [40, 40]},
     "components": [{"type": "Image"}, {"type": "UIPointerLongPress", "durationThreshold": 1}]},
    {"name": "Banner", "rect": {"anchoredPosition": [50, 50], "sizeDelta": [40, 40]},
     "components": [{"type": "Image"}, {"type": "UIPointerDoubleClick", "Interval": 0.5}]},
    {"name": "Clicker", "rect": {"anchoredPosition": [-50, -50], "sizeDelta": [40, 40]},
     "components": [{"type": "Image"}, {"type": "UIPointerClick"}, {"type": "UIPointerDownUp"}]},
    {"name": "Gradient", "rect": {"anchoredPosition": [50, -50], "sizeDelta": [80, 40]},
     "components": [{"type": "Image", "raycastTarget": false},
                    {"type": "ImageGradient", "Color1": "#FF0000", "Color2": "#0000FF", "Angle": -90}]},
    {"name": "Header", "rect": {"anchoredPosition": [0, 10], "sizeDelta": [10, 10]},
     "components": [{"type": "SafeAreaPadding", "safeType": "TOP"}]},
    {"name": "Footer", "rect": {"anchoredPosition": [0, -10], "sizeDelta": [10, 10]},
     "components": [{"type": "SafeAreaPadding", "safeType": "BOTTOM"}]},
    {"name": "Page", "components": [{"type": "UIBaseAnimation"}]},
    {"name": "Web", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]}, "components": [{"type": "WebViewPanel"}],
     "children": [{"name": "WebViewTemplate", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -20]}}]}
  ]}
})";

struct WidgetScreen : ::testing::Test {
    static constexpr engine::Vec2 kCard{50, 150}, kBanner{150, 150}, kClicker{50, 50}, kOutside{100, 100};

    WidgetScreen() {
        ui.world.SetClock(std::make_unique<engine::FixedStepClock>(0.1));
        engine::HostPlugins::Register(AndroidExt::PLUGIN_CLASS, plugin);
        plugin->Answer(engine::host_action::HasNotchInScreen, "N");
        RegisterWidgetComponents(engine::ComponentRegistry::Shared());
    }
    ~WidgetScreen() override {
        engine::HostPlugins::Unregister(AndroidExt::PLUGIN_CLASS);
        AndroidExt::last_callback_delegate = nullptr;
        AndroidExt::mInstance = nullptr;
    }

    // The layout under the canvas; fails the test when it does not build.
    engine::SceneObject* Build(const char* json = kWidgetLayout) {
        engine::LayoutLoader loader(nullptr);
        engine::LayoutResult r = loader.InstantiateDocument(nlohmann::ordered_json::parse(json), ui.world,
                                                            &ui.canvas->sceneObject());
        EXPECT_TRUE(r) << r.error;
        return r.root;
    }
    template <class T> T* Get(engine::SceneObject* root, const char* path) {
        engine::SceneObject* o = root ? root->Find(path) : nullptr;
        return o ? o->GetComponent<T>() : nullptr;
    }

    // Pages are opened through the desktop host, whose opener keeps each URL here instead.
    std::vector<std::string>& CaptureOpenedUrls() {
        engine::DesktopHostPlugin::Options options;
        options.openUrl = [this](const std::string& url) {
            openedUrls.push_back(url);
            return true;
        };
        InstallDesktopHost(options);
        return openedUrls;
    }

    void Press(engine::Vec2 p) { ui.Frame([p](engine::Input& in) { in.PointerDown(p); }); }
    void Release(engine::Vec2 p) { ui.Frame([p](engine::Input& in) { in.PointerUp(p); }); }
    void Idle(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) ui.Frame();
    }

    engine::test::UIFixture ui{200, 200};
    std::shared_ptr<engine::ScriptedHostPlugin> plugin = std::make_shared<engine::ScriptedHostPlugin>();
    std::vector<std::string> openedUrls;
};

}  // namespace zintra::test
