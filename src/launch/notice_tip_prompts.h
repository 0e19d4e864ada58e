#pragma once
// The updater's prompts shown with the notice dialog: what the launch binds once the dialog's
// layout is in place, so that the update check's questions reach the player and the player's
// presses reach the check.
#include "src/update/update_prompts.h"

namespace zintra {

class NoticeTipPrompts final : public UpdatePrompts {
public:
    void ShowOneButtonTip(const std::string& title, const std::string& content, const std::string& btnText,
                          std::function<void()> callback) override;
    void ShowTwoButtonTip(const std::string& title, const std::string& content, const std::string& btnText1,
                          const std::string& btnText2, std::function<void()> callback1,
                          std::function<void()> callback2) override;
    int LastClickIndex() const override;
};

// The back key's exit notice shown with the notice dialog (LuaManager::showExitNotice).
void InstallExitNotice();

}  // namespace zintra
