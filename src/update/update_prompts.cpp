#include "src/update/update_prompts.h"

#include "src/launch/ui_notice_tip.h"

namespace zintra {
namespace {

UpdatePrompts* installed = nullptr;

}  // namespace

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

UpdatePrompts& UpdatePrompts::Current() {
    static NoticeTipPrompts notice;
    return installed ? *installed : notice;
}

void UpdatePrompts::Install(UpdatePrompts* prompts) { installed = prompts; }

}  // namespace zintra
