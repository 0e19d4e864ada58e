#pragma once
// The modal notice: a title, a content text and one or two buttons, bound to the notice layout
// that the launch sequence instantiates. The updater, the version lists, the exit confirmation
// and the scripts show it; a task waits for the answer with WaitForResponse (or on the notice
// itself, which is a Waitable). Main thread only.
//
// The answer protocol: a show sets LastClickIndex to -1; a press closes the dialog, runs that
// button's callback, then sets LastClickIndex to the button's index (0 first, 1 second). HideTip
// closes without an answer, so a wait keeps waiting. Showing again while open replaces the texts
// and handlers; the earlier callback is lost and its wait ends with the new answer.
//
// The notice does not own its layout's objects: the scene does. A root destroyed by anyone
// unbinds the notice, so it never holds a dangling object.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/task.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "src/common/singleton.h"

namespace zintra {

class UINoticeTip : public Singleton<UINoticeTip>, public engine::Waitable {
public:
    using Callback = std::function<void()>;

    UINoticeTip() = default;
    // Takes its handlers off the bound buttons, which outlive a released notice.
    ~UINoticeTip() override;

    // Background sizes of the two variants, in the layout's units.
    static constexpr engine::Vec2 kOneButtonSize{1026.6f, 655.0f};
    static constexpr engine::Vec2 kTwoButtonSize{1026.6f, 848.7f};

    engine::SceneObject* go = nullptr;
    engine::Text* tmp_title = nullptr;
    engine::Text* tmp_content = nullptr;
    engine::Button* btn_one = nullptr;
    engine::Button* btn_two = nullptr;
    engine::Text* tmp_btn_one = nullptr;
    engine::Text* tmp_btn_two = nullptr;
    engine::Transform* bg = nullptr;

    // -1 while a dialog is open and unanswered; 0 at process start.
    static inline std::int32_t LastClickIndex = 0;
    // Kept for the scripts; the initial visibility when a layout is bound.
    bool IsShowing = false;

    engine::SceneObject* UISceneObject() const { return go; }
    // Binds a new root (nothing happens when it is the bound one already).
    void UISceneObject(engine::SceneObject* value);

    void InitGo(engine::SceneObject* root);
    void ResetView(bool isShow);
    void BindCallback(std::int32_t index, engine::Button* button, Callback callback);

    void ShowOneButtonTip(const std::string& title, const std::string& content, const std::string& btnText,
                          Callback callback = nullptr);
    void ShowTwoButtonTip(const std::string& title, const std::string& content, const std::string& btnText1,
                          const std::string& btnText2, Callback callback1 = nullptr, Callback callback2 = nullptr);
    void HideTip();

    // Ends once LastClickIndex is not -1: at once when no dialog is waiting for an answer.
    engine::Task WaitForResponse();
    bool isDone() const;
    float progress() const { return 0.0f; }
    bool IsDone() const override { return isDone(); }

    // Destroys the bound root, if any, and unbinds.
    void Dispose() override;

    // Forgets the root and its children without destroying them (the root's own end calls it).
    void Unbind();
};

}  // namespace zintra
