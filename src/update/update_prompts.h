#pragma once
// The notice dialog as the updater sees it: a one- or two-button prompt and a waitable answer.
// The launch binds the real dialog (UINoticeTip) with Install; until then, and whenever none is
// bound, prompts are only reported and a wait ends as the dialog's would: at once unless a shown
// dialog is still unanswered (LastClickIndex −1). Main thread.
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

    // The bound dialog, or the unbound stand-in.
    static UpdatePrompts& Current();
    // Binds `prompts` (not owned; it must outlive its use); nullptr unbinds.
    static void Install(UpdatePrompts* prompts);
};

}  // namespace zintra
