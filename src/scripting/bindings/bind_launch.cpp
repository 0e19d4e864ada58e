// The launch's pieces that stay for the scripts: the launch view (UILauncher), the notice dialog
// (UINoticeTip) and the launch component itself (GameLaunch). Script callbacks of the notice are
// called without arguments.
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "src/launch/game_launch.h"
#include "src/launch/ui_launcher.h"
#include "src/launch/ui_notice_tip.h"
#include "src/scripting/lua/lua_binding.h"

using namespace zintra;

namespace {

void ShowOne(UINoticeTip& tip, const std::string& title, const std::string& content, const std::string& btnText,
             std::function<void()> callback) {
    tip.ShowOneButtonTip(title, content, btnText, std::move(callback));
}

void ShowTwo(UINoticeTip& tip, const std::string& title, const std::string& content, const std::string& btnText1,
             const std::string& btnText2, std::function<void()> callback1, std::function<void()> callback2) {
    tip.ShowTwoButtonTip(title, content, btnText1, btnText2, std::move(callback1), std::move(callback2));
}

}  // namespace

ZINTRA_LUA_BINDING(Launch) {
    b.Class<UILauncher>("UILauncher")
        .Base<engine::Component>()
        .Singleton([] { return UILauncher::Instance(); })
        .Field("go", &UILauncher::go)
        .Field("tmp_progress", &UILauncher::tmp_progress)
        .Field("slider_bar", &UILauncher::slider_bar)
        .Field("targetValue", &UILauncher::targetValue)
        .Property("UISceneObject", [](UILauncher& v) { return v.UISceneObject(); },
                  [](UILauncher& v, engine::SceneObject* o) { v.UISceneObject(o); })
        .Method("SetValue", &UILauncher::SetValue)
        .Method("GetValue", &UILauncher::GetValue)
        .Method("SetSatus", &UILauncher::SetSatus)
        .Method("ShowLauncher", &UILauncher::ShowLauncher)
        .Method("HidLauncher", &UILauncher::HidLauncher)
        .Method("Reset", &UILauncher::Reset)
        .Method("Dispose", &UILauncher::Dispose);

    b.Class<UINoticeTip>("UINoticeTip")
        .Singleton([] { return UINoticeTip::Instance(); })
        .Field("go", &UINoticeTip::go)
        .Field("tmp_title", &UINoticeTip::tmp_title)
        .Field("tmp_content", &UINoticeTip::tmp_content)
        .Field("btn_one", &UINoticeTip::btn_one)
        .Field("btn_two", &UINoticeTip::btn_two)
        .Field("tmp_btn_one", &UINoticeTip::tmp_btn_one)
        .Field("tmp_btn_two", &UINoticeTip::tmp_btn_two)
        .Field("bg", &UINoticeTip::bg)
        .Field("IsShowing", &UINoticeTip::IsShowing)
        .StaticField("LastClickIndex", &UINoticeTip::LastClickIndex)
        .Property("UISceneObject", [](UINoticeTip& t) { return t.UISceneObject(); },
                  [](UINoticeTip& t, engine::SceneObject* o) { t.UISceneObject(o); })
        .Property("isDone", &UINoticeTip::isDone)
        .Property("progress", &UINoticeTip::progress)
        .Method("ResetView", &UINoticeTip::ResetView)
        .Method("ShowOneButtonTip", &ShowOne)
        .Method("ShowTwoButtonTip", &ShowTwo)
        .Method("ShowOneButtonTipLua", &ShowOne)
        .Method("ShowTwoButtonTipLua", &ShowTwo)
        .Method("HideTip", &UINoticeTip::HideTip)
        .Method("Dispose", &UINoticeTip::Dispose);

    b.Class<GameLaunch>("GameLaunch")
        .Base<engine::Component>()
        .Field("channelName", &GameLaunch::channelName)
        .Property("isLaunchFinished", &GameLaunch::isLaunchFinished);
}
