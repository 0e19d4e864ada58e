/*
 * Shows a modal notice with one or two buttons on a layout root that must be bound first through
 * UISceneObject. Each show resets the view, fills in the texts and attaches fresh listeners. A
 * press hides the view, runs the button's callback and then stores the button's index in the
 * static LastClickIndex, which WaitForResponse and isDone watch; -1 there means no answer yet.
 */
#include "src/launch/ui_notice_tip.h"

#include <utility>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/modal_layer.h"
#include "src/common/logger.h"

namespace zintra {

namespace {

// Rides on the bound root so that the root's destruction unbinds the notice.
class NoticeTipRootGuard final : public engine::Component {
public:
    void OnDestroy() override {
        // Only the root bound at present counts: the end of an earlier root must not unbind the
        // one that replaced it.
        if (UINoticeTip::m_instance && UINoticeTip::m_instance->go == &sceneObject()) UINoticeTip::m_instance->Unbind();
    }
};

template <class T> T* FindComponent(engine::SceneObject* root, const char* path) {
    engine::SceneObject* child = root->Find(path);
    if (!child) {
        Logger::LogError("UINoticeTip: the notice layout has no child \"{0}\"", path);
        return nullptr;
    }
    T* component = child->GetComponent<T>();
    if (!component) Logger::LogError("UINoticeTip: the notice layout's \"{0}\" lacks its component", path);
    return component;
}

}  // namespace

// The buttons belong to the layout and may outlive this object, while their listeners capture
// this, so the listeners have to go first.
UINoticeTip::~UINoticeTip() {
    for (engine::Button* button : {btn_one, btn_two})
        if (button) button->onClick.RemoveAllListeners();
}

void UINoticeTip::UISceneObject(engine::SceneObject* value) {
    if (value == go) return;
    go = value;
    InitGo(value);
}

void UINoticeTip::InitGo(engine::SceneObject* root) {
    if (!root) {
        Unbind();
        return;
    }
    go = root;
    // The checks here and below keep a root that is bound a second time from getting a second
    // guard or modal layer.
    if (!root->GetComponent<NoticeTipRootGuard>()) root->AddComponent<NoticeTipRootGuard>();
    // Every notice is modal, whoever shows it: over a round it stops the clock and the aim.
    if (!root->GetComponent<engine::ModalLayer>()) root->AddComponent<engine::ModalLayer>();
    tmp_title = FindComponent<engine::Text>(root, "bg/tmp_title");
    tmp_content = FindComponent<engine::Text>(root, "content/tmp_content");
    btn_one = FindComponent<engine::Button>(root, "content/btn_one");
    btn_two = FindComponent<engine::Button>(root, "content/btn_two");
    tmp_btn_one = FindComponent<engine::Text>(root, "content/btn_one/text");
    tmp_btn_two = FindComponent<engine::Text>(root, "content/btn_two/text");
    engine::SceneObject* bgObject = root->Find("bg");
    bg = bgObject ? &bgObject->transform() : nullptr;
    // A newly bound root takes over the visibility in IsShowing. Its buttons start hidden and
    // without listeners until a notice is shown.
    ResetView(IsShowing);
}

void UINoticeTip::Unbind() {
    go = nullptr;
    tmp_title = tmp_content = tmp_btn_one = tmp_btn_two = nullptr;
    btn_one = btn_two = nullptr;
    bg = nullptr;
}

// Showing clears the last answer, hiding keeps it. Both buttons are hidden and lose their
// listeners either way, so a one-button notice after a two-button one shows no leftover second
// button.
void UINoticeTip::ResetView(bool isShow) {
    if (isShow) LastClickIndex = -1;
    if (!go) return;
    go->SetActive(isShow);
    for (engine::Button* button : {btn_one, btn_two}) {
        if (!button) continue;
        button->sceneObject().SetActive(false);
        button->onClick.RemoveAllListeners();
    }
}

void UINoticeTip::BindCallback(std::int32_t index, engine::Button* button, Callback callback) {
    if (!button) return;
    button->onClick.AddListener([this, index, callback = std::move(callback)] {
        // ResetView removes this very listener; the event keeps it alive until it returns, but
        // the captured callback is copied first so that nothing here reads a moved-from capture.
        Callback run = callback;
        // Hidden before the callback runs, so that a callback which opens another notice does not
        // have that one hidden again.
        ResetView(false);
        if (run) run();
        LastClickIndex = index;
    });
}

namespace {
void SetText(engine::Text* label, const std::string& text) {
    if (label) label->text = text;
}
void Show(engine::Button* button) {
    if (button) button->sceneObject().SetActive(true);
}
}  // namespace

void UINoticeTip::ShowOneButtonTip(const std::string& title, const std::string& content, const std::string& btnText,
                                   Callback callback) {
    // Without a root nothing is shown: the callback is dropped and LastClickIndex keeps its value.
    if (!go) {
        Logger::LogError("UINoticeTip: set the view root (UISceneObject) before showing a notice");
        return;
    }
    // Replaces a notice that is still open; its listeners are removed, so its callbacks will not
    // run.
    ResetView(true);
    if (bg) bg->sizeDelta = kOneButtonSize;
    Show(btn_one);
    SetText(tmp_title, title);
    SetText(tmp_content, content);
    SetText(tmp_btn_one, btnText);
    BindCallback(0, btn_one, std::move(callback));
}

void UINoticeTip::ShowTwoButtonTip(const std::string& title, const std::string& content, const std::string& btnText1,
                                   const std::string& btnText2, Callback callback1, Callback callback2) {
    if (!go) {
        Logger::LogError("UINoticeTip: set the view root (UISceneObject) before showing a notice");
        return;
    }
    // Must come before the buttons are shown and bound, because it hides both and removes their
    // listeners.
    ResetView(true);
    if (bg) bg->sizeDelta = kTwoButtonSize;
    Show(btn_one);
    Show(btn_two);
    SetText(tmp_title, title);
    SetText(tmp_content, content);
    SetText(tmp_btn_one, btnText1);
    SetText(tmp_btn_two, btnText2);
    BindCallback(0, btn_one, std::move(callback1));
    BindCallback(1, btn_two, std::move(callback2));
}

// Hides the root and nothing more. The listeners and LastClickIndex stay, so a pending
// WaitForResponse is not ended by this.
void UINoticeTip::HideTip() {
    if (go) go->SetActive(false);
}

// To be awaited after a show, which sets the index to -1; an older answer still in place would end
// the wait at once. The condition reads only the static index, so it does not depend on this
// object.
engine::Task UINoticeTip::WaitForResponse() {
    co_await engine::WaitUntil{[] { return LastClickIndex != -1; }};
}

bool UINoticeTip::isDone() const { return go && LastClickIndex != -1; }

// Unbinding comes first, so the guard on the root finds go already null and does nothing when the
// root is destroyed.
void UINoticeTip::Dispose() {
    engine::SceneObject* root = go;
    Unbind();
    if (root) root->world().Destroy(root);
}

}  // namespace zintra
