#pragma once
// The notice dialog as the updater sees it: a one- or two-button prompt and a waitable answer.
// By default it is the game's notice dialog (UINoticeTip, NoticeTipPrompts below), which with no
// layout bound only reports a prompt, and whose wait then ends at once unless a shown dialog is
// still unanswered (LastClickIndex −1). Tools and tests may Install another. Main thread.
#include <functional>
#include <string>

#include "engine/core/task.h"

namespace zintra {

class UpdatePrompts {
public:
    virtual ~UpdatePrompts() = default;

    virtual void ShowOneButtonTip(const std::string& title, const std::string& content, const std::string& btnText,
                                  std::function<void()> callback) = 0;
    virtual void ShowTwoButtonTip(const std::string& title, const std::string& content, const std::string& btnText1,
                                  const std::string& btnText2, std::function<void()> callback1,
                                  std::function<void()> callback2) = 0;
    // Index of the last button pressed; −1 while a shown dialog is unanswered.
    virtual int LastClickIndex() const = 0;

    engine::WaitUntil WaitForResponse() const {
        return engine::WaitUntil{[this] { return LastClickIndex() != -1; }};
    }

    // The installed prompts, else the game's notice dialog.
    static UpdatePrompts& Current();
    // Binds `prompts` (not owned; it must outlive its use); nullptr unbinds.
    static void Install(UpdatePrompts* prompts);
};

// The game's notice dialog.
class NoticeTipPrompts : public UpdatePrompts {
public:
    void ShowOneButtonTip(const std::string& title, const std::string& content, const std::string& btnText,
                          std::function<void()> callback) override;
    void ShowTwoButtonTip(const std::string& title, const std::string& content, const std::string& btnText1,
                          const std::string& btnText2, std::function<void()> callback1,
                          std::function<void()> callback2) override;
    int LastClickIndex() const override;
};

}  // namespace zintra
