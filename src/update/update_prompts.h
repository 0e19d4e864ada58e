#pragma once
// The notice dialog as the updater sees it: a one- or two-button prompt and a waitable answer.
// The launch installs the game's notice dialog (NoticeTipPrompts) once its layout is bound; until
// then prompts are only reported, as the dialog itself does without a layout, and a wait ends at
// once. Main thread.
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

    // The installed prompts, else the unbound stand-in.
    static UpdatePrompts& Current();
    // Binds `prompts` (not owned; it must outlive its use); nullptr unbinds.
    static void Install(UpdatePrompts* prompts);
};

}  // namespace zintra
