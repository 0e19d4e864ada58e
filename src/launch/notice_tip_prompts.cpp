/*
 * Forwards the updater's questions and the back key's exit question to the one UINoticeTip
 * instance. The class keeps no state of its own: the dialog holds the callbacks, and the last
 * pressed button is read from its static index, 0 for the first button and 1 for the second.
 */
#include "src/launch/notice_tip_prompts.h"

#include <utility>

#include "src/launch/ui_notice_tip.h"
#include "src/scripting/lua_manager.h"

namespace zintra {

void NoticeTipPrompts::ShowOneButtonTip(const std::string& title, const std::string& content, const std::string& btnText,
                                        std::function<void()> callback) {
    UINoticeTip::Instance()->ShowOneButtonTip(title, content, btnText, std::move(callback));
}

void NoticeTipPrompts::ShowTwoButtonTip(const std::string& title, const std::string& content, const std::string& btnText1,
                                        const std::string& btnText2, std::function<void()> callback1,
                                        std::function<void()> callback2) {
    UINoticeTip::Instance()->ShowTwoButtonTip(title, content, btnText1, btnText2, std::move(callback1),
                                              std::move(callback2));
}

int NoticeTipPrompts::LastClickIndex() const { return UINoticeTip::LastClickIndex; }

void InstallExitNotice() {
    LuaManager::showExitNotice = [](const ExitNotice& exit) {
        // The first button cancels: its null callback means that a press only closes the notice.
        // The second one runs onExit.
        UINoticeTip::Instance()->ShowTwoButtonTip(exit.title, exit.content, exit.cancelText, exit.exitText, nullptr,
                                                  exit.onExit);
    };
}

}  // namespace zintra
