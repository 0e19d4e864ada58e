/*
 * Routes the updater's prompts to the installed dialog, or to a fallback that only logs the title
 * while none is installed. A caller that keeps the reference from Current() across a wait stays
 * with that object, even if another is installed meanwhile.
 */
#include "src/update/update_prompts.h"

#include "src/common/logger.h"

namespace zintra {
namespace {

// No dialog: nothing is shown and nothing can be answered, so waits end at once.
class UnboundPrompts final : public UpdatePrompts {
public:
    void ShowOneButtonTip(const std::string& title, const std::string&, const std::string&,
                          std::function<void()>) override {
        Logger::LogError("notice \"" + title + "\": you should set the view root first");
    }
    void ShowTwoButtonTip(const std::string& title, const std::string&, const std::string&, const std::string&,
                          std::function<void()>, std::function<void()>) override {
        Logger::LogError("notice \"" + title + "\": you should set the view root first");
    }
    // WaitForResponse takes any value but −1 as an answer.
    int LastClickIndex() const override { return 0; }
};

UpdatePrompts* installed = nullptr;

}  // namespace

UpdatePrompts& UpdatePrompts::Current() {
    static UnboundPrompts unbound;
    return installed ? *installed : unbound;
}

void UpdatePrompts::Install(UpdatePrompts* prompts) { installed = prompts; }

}  // namespace zintra
