// Dialogs over a round in play, answered the way a player answers them: the pointer through the
// event system, the back key through the script host. Whatever the dialog and wherever its
// buttons lie over the board, its presses never aim or fire, and the round's clock stands still
// from the frame after it comes up until it goes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/assets/asset_source.h"
#include "engine/layout/layout_loader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_utility.h"
#include "src/launch/notice_tip_prompts.h"
#include "src/launch/ui_notice_tip.h"
#include "src/scripting/lua_manager.h"
#include "tests/src/round/round_screen_fixture.h"

namespace zintra::test {
namespace {

const std::string kStage = Row('1') + Row('2') + "55" + std::string(9, '3');

enum class Opener { BackKey, PauseButton, HelpButton, LostConnection, TwoButtonNotice };

class ModalOverRound : public RoundScreen {
protected:
    void SetUp() override {
        RoundScreen::SetUp();
        Rebuild({});
        // The notice on a canvas above the round's, as the launch layer holds it.
        engine::SceneObject* layer = world->CreateObject("LaunchLayer");
        noticeCanvas = layer->AddComponent<engine::Canvas>();
        noticeCanvas->referenceResolution = {1080, 1920};
        noticeCanvas->sortingOrder = 100;
        engine::FolderAssetSource content(ZINTRA_SOURCE_DIR "/content");
        engine::LayoutLoader layouts(&content);
        layouts.folder = "UI/Prefabs";
        engine::LayoutResult made = layouts.Instantiate("UINoticeTip", *world, layer);
        ASSERT_TRUE(made) << made.error;
        tip = UINoticeTip::Instance();
        tip->UISceneObject(made.root);
        InstallExitNotice();
        (void)LuaManager::Instance();  // hears the back key
        // The scripts' answers to the round's two buttons, as the game's round screen gives them.
        board->SetPauseGameAction([this] {
            board->isPauseGame = 1;
            world->time.timeScale = 0.0f;
            tip->ShowTwoButtonTip("Paused", "The clock is stopped.", "Resume", "Leave the round",
                                  [this] { board->BackGame(); }, [this] { board->ExitGame(); });
        });
        board->SetHowToPlayAction([this] {
            board->isHowToPlay = true;
            world->time.timeScale = 0.0f;
            tip->ShowOneButtonTip("How to play", "Hold over the board to aim, release to fire.", "Got it", [this] {
                board->isHowToPlay = false;
                board->BackGame();
            });
        });
        Start(kStage);
        Frames(5);
    }
    void TearDown() override {
        LuaManager::showExitNotice = nullptr;
        UINoticeTip::Release();
        UINoticeTip::LastClickIndex = 0;
        RoundScreen::TearDown();
    }

    engine::Vec2 ScreenOf(const engine::SceneObject& o) {
        noticeCanvas->Refresh();
        return engine::UIRectUtility::WorldToScreenPoint(nullptr, o.transform().position());
    }
    engine::Vec2 ScreenOf(const RoundButton* b) {
        return WorldToScreen(b->transform().position().xy(), scene.camera);
    }
    void Tap(engine::Vec2 at) {
        FrameWith([&](engine::Input& in) { in.PointerDown(at); });
        FrameWith([&](engine::Input& in) { in.PointerUp(at); });
    }
    // A press, a drag across the board under the dialog and a release, all on the button.
    void PressDragRelease(engine::Vec2 at) {
        FrameWith([&](engine::Input& in) { in.PointerDown(at); });
        for (int i = 1; i <= 8; ++i)
            FrameWith([&](engine::Input& in) { in.PointerMove(at + engine::Vec2{3.0f * i, 2.0f * i}); });
        FrameWith([&](engine::Input& in) { in.PointerMove(at); });
        FrameWith([&](engine::Input& in) { in.PointerUp(at); });
    }
    bool DialogUp() const { return tip->go->activeSelf(); }
    void PressBackKey() {
        FrameWith([](engine::Input& in) { in.KeyDown(LuaManager::kBackKey); });
        FrameWith([](engine::Input& in) { in.KeyUp(LuaManager::kBackKey); });
    }
    void Open(Opener how) {
        switch (how) {
            case Opener::BackKey: return PressBackKey();
            case Opener::PauseButton: return Tap(ScreenOf(scene.pauseButton));
            case Opener::HelpButton: return Tap(ScreenOf(scene.howToPlayButton));
            case Opener::LostConnection:
                return tip->ShowOneButtonTip("Connection Lost", "Please check your internet connection and try again.",
                                             "Retry");
            case Opener::TwoButtonNotice: return tip->ShowTwoButtonTip("Notice", "Two answers.", "One", "Two");
        }
    }

    engine::Canvas* noticeCanvas = nullptr;
    UINoticeTip* tip = nullptr;
};

struct DialogCase {
    const char* name;
    Opener open;
    bool secondButton;  // which button answers it (the first otherwise)
};
void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

class EveryDialog : public ModalOverRound, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(EveryDialog, StopsTheRoundAndItsPressesNeverReachTheAim) {
    const DialogCase& c = GetParam();
    const std::string recordBefore = Record();
    const int lives = board->lifeNum;
    Open(c.open);
    ASSERT_TRUE(DialogUp()) << c.name;
    Frames(1);  // the frame it came up in still ran on the clock
    const float clockAtOpen = clock->timeCountdownNum;
    Frames(120);
    EXPECT_EQ(clock->timeCountdownNum, clockAtOpen) << c.name << ": the clock ran under the dialog";
    EXPECT_NE(board->isPauseGame, 0) << c.name;

    // Its button lies over the board: a press dragged across it is the dialog's alone.
    engine::Button* answer = c.secondButton ? tip->btn_two : tip->btn_one;
    const engine::Vec2 at = ScreenOf(answer->sceneObject());
    bool overBoard = false;
    for (auto* o : RaycastAllUi(*world, at, scene.camera)) overBoard = overBoard || o->name() == "BubbleBg";
    ASSERT_TRUE(overBoard) << c.name << ": the button must lie over the board for the case to mean anything";
    PressDragRelease(at);
    EXPECT_FALSE(DialogUp()) << c.name << ": its button answered it";
    EXPECT_FALSE(shooter->isShotting) << c.name << ": the answer fired a shot";
    EXPECT_EQ(shooter->shottingLineDotParent->childCount(), 0u) << c.name;
    EXPECT_EQ(clock->timeCountdownNum, clockAtOpen) << c.name;
    Frames(60);
    EXPECT_EQ(Record(), recordBefore) << c.name << ": a shot was resolved";
    EXPECT_EQ(board->lifeNum, lives) << c.name;
    // Closed, the round runs again and takes the player's aim.
    EXPECT_EQ(board->isPauseGame, 0) << c.name;
    EXPECT_FALSE(board->isHowToPlay) << c.name;
    EXPECT_LT(clock->timeCountdownNum, clockAtOpen) << c.name << ": the clock did not resume";
    EXPECT_TRUE(shooter->CanAim()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    OverARound, EveryDialog,
    ::testing::Values(DialogCase{"the back key's exit notice, Cancel", Opener::BackKey, false},
                      DialogCase{"pause, Resume", Opener::PauseButton, false},
                      DialogCase{"help, Got it", Opener::HelpButton, false},
                      DialogCase{"a lost connection, Retry", Opener::LostConnection, false},
                      DialogCase{"a two-button notice shown by anyone, its second", Opener::TwoButtonNotice, true}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return "Case" + std::to_string(info.index); });

// An aim held when a dialog comes up (the back key pressed meanwhile) is dropped: its release
// under the dialog fires nothing.
TEST_F(ModalOverRound, AnAimHeldWhenADialogComesUpIsDroppedAndItsReleaseFiresNothing) {
    const engine::Vec2 s = shooter->startShotPosition;
    const engine::Vec2 aim = Screen(s + engine::Vec2{0, 400});
    FrameWith([&](engine::Input& in) { in.PointerDown(aim); });
    FrameWith([&](engine::Input& in) { in.PointerMove(aim + engine::Vec2{1, 0}); });
    ASSERT_GT(shooter->shottingLineDotParent->childCount(), 0u) << "the line shows while held";
    PressBackKey();
    ASSERT_TRUE(DialogUp());
    Frames(2);
    EXPECT_EQ(shooter->shottingLineDotParent->childCount(), 0u) << "the line went with the dialog's coming";
    FrameWith([&](engine::Input& in) { in.PointerUp(aim); });
    Frames(30);
    EXPECT_FALSE(shooter->isShotting) << "the release under the dialog fired";
    EXPECT_TRUE(DialogUp()) << "a release that did not start on a button answers nothing";
}

// A press that began on a dialog stays the dialog's when the dialog goes before its release:
// dragged onto the board and released there, it fires nothing.
TEST_F(ModalOverRound, APressThatBeganOnADialogNeverBecomesAnAim) {
    tip->ShowOneButtonTip("Connection Lost", "Please check your internet connection and try again.", "Retry");
    Frames(2);
    const engine::Vec2 at = ScreenOf(tip->btn_one->sceneObject());
    FrameWith([&](engine::Input& in) { in.PointerDown(at); });
    tip->HideTip();  // the answer arrived meanwhile
    const engine::Vec2 board = Screen(shooter->startShotPosition + engine::Vec2{0, 400});
    for (int i = 0; i < 10; ++i) FrameWith([&](engine::Input& in) { in.PointerMove(board + engine::Vec2{float(i), 0}); });
    EXPECT_EQ(shooter->shottingLineDotParent->childCount(), 0u);
    FrameWith([&](engine::Input& in) { in.PointerUp(board); });
    Frames(30);
    EXPECT_FALSE(shooter->isShotting);
    // The next press on the board is the player's again.
    FrameWith([&](engine::Input& in) { in.PointerDown(board); });
    FrameWith([&](engine::Input& in) { in.PointerMove(board + engine::Vec2{1, 0}); });
    EXPECT_GT(shooter->shottingLineDotParent->childCount(), 0u);
}

// Pause, then the back key over its dialog: the exit notice replaces the pause dialog, and its
// Cancel must not leave the round paused with no dialog to resume it.
TEST_F(ModalOverRound, ADialogThatReplacesThePauseDialogResumesTheRoundWhenItGoes) {
    Tap(ScreenOf(scene.pauseButton));
    ASSERT_TRUE(DialogUp());
    PressBackKey();
    ASSERT_EQ(tip->tmp_title->text, "Oops!");
    const float clockAtOpen = clock->timeCountdownNum;
    Tap(ScreenOf(tip->btn_one->sceneObject()));
    ASSERT_FALSE(DialogUp());
    EXPECT_EQ(clock->timeCountdownNum, clockAtOpen);
    Frames(30);
    EXPECT_EQ(board->isPauseGame, 0);
    EXPECT_LT(clock->timeCountdownNum, clockAtOpen);
}

}  // namespace
}  // namespace zintra::test
