// The launch's pieces that stay for the scripts: the launch view (UILauncher), the notice dialog
// (UINoticeTip), the launch component itself (GameLaunch) and the update check (UpgradeManager).
// Script callbacks of the notice are called without arguments.
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "src/launch/game_launch.h"
#include "src/launch/ui_launcher.h"
#include "src/launch/ui_notice_tip.h"
#include "src/scripting/lua_helper.h"
#include "src/update/upgrade_manager.h"
#include "src/scripting/lua/lua_binding.h"

using namespace zintra;

namespace {

// Bound below as both ShowOneButtonTip and ShowOneButtonTipLua, so the two script names behave
// alike. The callback is taken by value and moved on, which hands its ownership to the dialog
// call.
void ShowOne(UINoticeTip& tip, const std::string& title, const std::string& content, const std::string& btnText,
             std::function<void()> callback) {
    tip.ShowOneButtonTip(title, content, btnText, std::move(callback));
}

// The two-button counterpart, also bound under two names. Texts and callbacks keep their order:
// the first callback goes with btnText1, the second with btnText2.
void ShowTwo(UINoticeTip& tip, const std::string& title, const std::string& content, const std::string& btnText1,
             const std::string& btnText2, std::function<void()> callback1, std::function<void()> callback2) {
    tip.ShowTwoButtonTip(title, content, btnText1, btnText2, std::move(callback1), std::move(callback2));
}

// What StartCheckUpdate hands a script to wait on (TaskRunner:YieldAndCallback): done when the
// check ended, or when it was stopped with its component.
class UpgradeCheck final : public engine::Waitable {
public:
    // Starts false and is set once, by the guard in StartCheck. It tells that the check is over,
    // not how it went; for the outcome a script has the manager's own fields, such as hasError and
    // refusal.
    bool done = false;
    bool IsDone() const override { return done; }
};

// Starts the update check as a task of the manager and returns at once with a handle to wait on.
// The handle is shared between the script and the running task, so a script may drop it early
// without leaving the task with a dangling reference.
std::shared_ptr<UpgradeCheck> StartCheck(UpgradeManager& manager) {
    auto check = std::make_shared<UpgradeCheck>();
    manager.StartTask([](UpgradeManager* m, std::shared_ptr<UpgradeCheck> c) -> engine::Task {
        // Setting the flag in a destructor covers every way out: the check finishing, an
        // exception, or the coroutine being destroyed while suspended. A plain assignment after
        // the co_await would be skipped in the last two cases and leave a waiting script stuck.
        // The reference stays valid because this local is destroyed before the parameter that
        // holds the shared pointer.
        struct Ends {
            UpgradeCheck& c;
            ~Ends() { c.done = true; }
        } ends{*c};
        // The check runs as a second task of the same manager, and this one stays suspended until
        // it ends, which keeps the guard alive for that time.
        co_await m->StartTask(m->StartCheckUpdate());
    }(&manager, check));
    return check;
}

}  // namespace

ZINTRA_LUA_BINDING(Launch) {
    // Naming Waitable as the base is what gives a script isDone on the handle.
    b.Class<UpgradeCheck>("UpgradeCheck").Base<engine::Waitable>();
    // StartCheckUpdate is bound to StartCheck above, not to the member of that name, so scripts
    // receive an UpgradeCheck instead of a coroutine task.
    b.Class<UpgradeManager>("UpgradeManager")
        .Base<engine::Component>()
        .Field("isDownloading", &UpgradeManager::isDownloading)
        .Field("hasError", &UpgradeManager::hasError)
        .Field("downloadSize", &UpgradeManager::downloadSize)
        .Field("totalDownloadCount", &UpgradeManager::totalDownloadCount)
        .Field("finishedDownloadCount", &UpgradeManager::finishedDownloadCount)
        .Field("clientAppVersion", &UpgradeManager::clientAppVersion)
        .Field("serverAppVersion", &UpgradeManager::serverAppVersion)
        .Field("installed", &UpgradeManager::installed)
        .Field("refusal", &UpgradeManager::refusal)
        .Method("StartCheckUpdate", &StartCheck);
    LuaHelper::RegisterComponentType<UpgradeManager>("UpgradeManager");

    // UISceneObject is overloaded as getter and setter, so its address alone would be ambiguous;
    // the two lambdas pick one overload each.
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

    // Unlike the launcher view, the dialog is bound without a component base, and its isDone is a
    // property of its own, not one taken from Waitable. LastClickIndex is static, so it is read
    // from the class and not from an instance.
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

    // Has no Singleton entry, so a script needs an instance from elsewhere before it can read
    // these members.
    b.Class<GameLaunch>("GameLaunch")
        .Base<engine::Component>()
        .Field("channelName", &GameLaunch::channelName)
        .Property("isLaunchFinished", &GameLaunch::isLaunchFinished);
}
