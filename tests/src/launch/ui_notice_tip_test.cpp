// The notice dialog on its real layout, answered by taps through the event system as a player
// would answer it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/asset_source.h"
#include "engine/layout/layout_loader.h"
#include "engine/ui/rect_utility.h"
#include "src/launch/ui_notice_tip.h"
#include "tests/engine/ui/ui_fixture.h"

namespace zintra {
namespace {

// Has no behaviour of its own; the tests need a component on a live object to start tasks on.
class TaskHost : public engine::Component {};

// Sets the flag only once the notice's own wait has finished, so the flag tells a pending wait
// from an ended one. The flag is written through a pointer and must outlive the task.
engine::Task AwaitAnswer(TaskHost* host, bool* ended) {
    co_await host->StartTask(UINoticeTip::Instance()->WaitForResponse());
    *ended = true;
}

// The screen is half the reference resolution on both axes (540/1080 and 960/1920), so taps have
// to go through a real scale. Each test starts with a notice bound to a freshly loaded layout.
class NoticeTipTest : public ::testing::Test {
protected:
    NoticeTipTest() : ui(540, 960), content(ZINTRA_SOURCE_DIR "/content"), layouts(&content) {
        ui.canvas->referenceResolution = {1080, 1920};
        layouts.folder = "UI/Prefabs";
        engine::LayoutResult made = layouts.Instantiate("UINoticeTip", ui.world, &ui.canvas->sceneObject());
        EXPECT_TRUE(made) << made.error;
        root = made.root;
        host = ui.world.CreateObject("host")->AddComponent<TaskHost>();
        tip = UINoticeTip::Instance();
        tip->UISceneObject(root);
    }
    // The notice instance and LastClickIndex are static and would carry over into the next test.
    // This body runs before the members are destroyed, so the notice is released while its root's
    // world still exists.
    ~NoticeTipTest() override {
        UINoticeTip::Release();
        UINoticeTip::LastClickIndex = 0;
    }

    // Taps the place on the screen where the button lies instead of invoking onClick, so a hidden
    // button can be tried too and must not react.
    void TapButton(engine::Button* button) {
        ui.canvas->Refresh();  // the canvas places itself for the screen on the first frame
        const engine::Vec3 centre = button->transform().position();
        ui.Tap(engine::UIRectUtility::WorldToScreenPoint(nullptr, centre));
    }

    engine::test::UIFixture ui;
    // Must stay declared before layouts, which is built with a pointer to it.
    engine::FolderAssetSource content;
    engine::LayoutLoader layouts;
    engine::SceneObject* root = nullptr;
    TaskHost* host = nullptr;
    UINoticeTip* tip = nullptr;
};

TEST_F(NoticeTipTest, BindingFindsTheChildrenAndStartsClosed) {
    ASSERT_NE(tip->tmp_title, nullptr);
    ASSERT_NE(tip->tmp_content, nullptr);
    ASSERT_NE(tip->tmp_btn_one, nullptr);
    ASSERT_NE(tip->tmp_btn_two, nullptr);
    ASSERT_NE(tip->bg, nullptr);
    ASSERT_NE(tip->btn_one, nullptr);
    ASSERT_NE(tip->btn_two, nullptr);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(UINoticeTip::LastClickIndex, 0);  // binding closed does not open an answer
}

TEST_F(NoticeTipTest, TheSecondButtonRunsOnlyItsCallbackAndEndsTheWait) {
    std::vector<std::string> ran;
    // Starts at a value the notice is not expected to set, so reading -1 later proves that the
    // callback ran.
    int indexSeenByCallback = 99;
    tip->ShowTwoButtonTip("New Version", "Download the new version?", "Go", "Later", [&] { ran.push_back("one"); },
                          [&] {
                              ran.push_back("two");
                              indexSeenByCallback = UINoticeTip::LastClickIndex;
                          });
    bool ended = false;
    host->StartTask(AwaitAnswer(host, &ended));
    EXPECT_TRUE(root->activeSelf());
    EXPECT_EQ(tip->tmp_title->text, "New Version");
    EXPECT_EQ(tip->tmp_content->text, "Download the new version?");
    EXPECT_EQ(tip->tmp_btn_one->text, "Go");
    EXPECT_EQ(tip->tmp_btn_two->text, "Later");
    // The two-button form is 848.7 high and the one-button form 655.0; the height is what tells
    // the two forms apart here.
    EXPECT_FLOAT_EQ(tip->bg->sizeDelta.y, 848.7f);
    EXPECT_FLOAT_EQ(tip->bg->sizeDelta.x, 1026.6f);
    EXPECT_FALSE(tip->isDone());

    ui.Frame();
    ui.Frame();
    EXPECT_FALSE(ended);
    TapButton(tip->btn_two);
    // The tap records the answer; the waiting task gets this frame to notice it and finish.
    ui.Frame();
    EXPECT_EQ(ran, std::vector<std::string>{"two"});
    EXPECT_EQ(indexSeenByCallback, -1);  // the index is set after the callback, which the waiter reads
    EXPECT_EQ(UINoticeTip::LastClickIndex, 1);
    EXPECT_TRUE(tip->isDone());
    EXPECT_TRUE(ended);
    EXPECT_FALSE(root->activeSelf());
    // An answer drops both listeners, so callbacks that captured a caller's locals are not kept
    // after the dialog closes.
    EXPECT_EQ(tip->btn_one->onClick.listenerCount(), 0u);
    EXPECT_EQ(tip->btn_two->onClick.listenerCount(), 0u);
}

TEST_F(NoticeTipTest, OneButtonNoticeHidesTheSecondButtonAndAnswersZero) {
    int pressed = 0;
    // Shows both buttons first, so that the one-button form has to hide the second one itself. No
    // callbacks are passed here.
    tip->ShowTwoButtonTip("a", "b", "c", "d");
    tip->ShowOneButtonTip("Connection Lost", "Please check your internet connection and try again.", "Retry",
                          [&] { ++pressed; });
    EXPECT_FLOAT_EQ(tip->bg->sizeDelta.y, 655.0f);
    EXPECT_FALSE(tip->btn_two->sceneObject().activeSelf());
    EXPECT_EQ(tip->tmp_btn_one->text, "Retry");

    // Where the hidden second button would be, a tap answers nothing.
    TapButton(tip->btn_two);
    EXPECT_EQ(UINoticeTip::LastClickIndex, -1);
    TapButton(tip->btn_one);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(UINoticeTip::LastClickIndex, 0);
}

// A second show without an answer in between must replace the listeners; if they piled up, one tap
// would run both "first one" and "second one".
TEST_F(NoticeTipTest, ShowingAgainKeepsOnlyTheNewHandlers) {
    std::vector<std::string> ran;
    tip->ShowTwoButtonTip("first", "", "1", "2", [&] { ran.push_back("first one"); }, [&] { ran.push_back("first two"); });
    tip->ShowTwoButtonTip("second", "", "1", "2", [&] { ran.push_back("second one"); },
                          [&] { ran.push_back("second two"); });
    EXPECT_EQ(tip->btn_one->onClick.listenerCount(), 1u);
    TapButton(tip->btn_one);
    EXPECT_EQ(ran, std::vector<std::string>{"second one"});
    EXPECT_EQ(tip->tmp_title->text, "second");
}

// Hiding is not answering: the index stays at -1, which is what keeps the waiting task pending
// over the three frames.
TEST_F(NoticeTipTest, HideWithoutAnAnswerKeepsTheWaitGoing) {
    tip->ShowOneButtonTip("t", "c", "OK");
    bool ended = false;
    host->StartTask(AwaitAnswer(host, &ended));
    tip->HideTip();
    for (int i = 0; i < 3; ++i) ui.Frame();
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(UINoticeTip::LastClickIndex, -1);
    EXPECT_FALSE(ended);
    EXPECT_FALSE(tip->isDone());
}

TEST_F(NoticeTipTest, UnboundNoticeShowsNothingAndAWaitEndsOnTheLastAnswer) {
    UINoticeTip::Release();
    // The pointer from before the release is stale, so the new instance has to be fetched.
    tip = UINoticeTip::Instance();
    tip->ShowOneButtonTip("t", "c", "OK");
    // Showing without a bound root must not set the index to -1, or a waiter would hang on a
    // dialog nobody can see.
    EXPECT_EQ(UINoticeTip::LastClickIndex, 0);
    EXPECT_FALSE(tip->isDone());
    EXPECT_FALSE(root->activeSelf());
    bool ended = false;
    host->StartTask(AwaitAnswer(host, &ended));
    EXPECT_TRUE(ended);  // nothing waits for an answer: the wait ends at once

    // A root destroyed by the scene unbinds the notice instead of leaving it dangling.
    tip->UISceneObject(root);
    ui.world.DestroyImmediate(root);
    EXPECT_EQ(tip->go, nullptr);
    EXPECT_EQ(tip->btn_one, nullptr);
    tip->ShowTwoButtonTip("t", "c", "a", "b");
    EXPECT_EQ(UINoticeTip::LastClickIndex, 0);
}

}  // namespace
}  // namespace zintra
