// The round's components reach their own round's peers, never the last round built on the thread
// (which the scripts' `instance` fields name), and a destroyed peer leaves its place empty.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "src/round/board/bubble_system.h"
#include "src/round/scene/game_countdown.h"
#include "src/round/scene/round_scene.h"
#include "src/round/scene/score_system.h"
#include "src/round/shooter/shotting_line.h"
#include "tests/src/round/round_fixture.h"

namespace zintra::test {
namespace {

// Owns one world and the scene built in it. The scene's component pointers are valid only while
// that world lives, so resetting the world leaves them dangling.
struct Round {
    Round() {
        world = std::make_unique<engine::World>();
        world->SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
        scene = BuildRoundScene(*world);
        scene.board->isRestartKeyEnabled = false;
    }
    std::unique_ptr<engine::World> world;
    RoundScene scene;
};

TEST(RoundContext, TwoRoundsOnOneThreadEachReachOnlyTheirOwnPeers) {
    // The preference store is shared by both rounds, so it is replaced before either is built.
    engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>());
    Round first, second;
    // Construction order matters: the second round must be built last so that `instance` names it.
    // A component of the first round that went through `instance` would then change the second and
    // fail the checks below.
    ASSERT_EQ(BubbleSystem::instance, second.scene.board) << "the scripts see the round built last";
    // Two different nonzero scores, so a reset to 0 shows in whichever round it reaches.
    first.scene.score->score = 77;
    second.scene.score->score = 55;
    const BubbleType secondSlot = second.scene.shooter->startShotSingleBubble->firstType();
    const float secondClock = second.scene.countdown->timeCountdownNum;

    ASSERT_TRUE(first.scene.board->StartGame(Row('1') + Row('2'), "12345", "3333333333", 5));
    EXPECT_EQ(first.scene.score->score, 0) << "the first round's start resets its own score";
    EXPECT_EQ(second.scene.score->score, 55) << "and leaves the other round's alone";
    EXPECT_NE(first.scene.shooter->startShotSingleBubble->firstType(), BubbleType::err);
    EXPECT_EQ(second.scene.shooter->startShotSingleBubble->firstType(), secondSlot);
    EXPECT_FALSE(first.scene.board->gameVideo.remainBoard.empty()) << "the saved record takes the first round's board";
    EXPECT_TRUE(second.scene.board->allBallLocation.empty());

    first.scene.countdown->BeginCountDown();
    // Thirty steps of 1/60 s take about half a second off the first clock. The second world is
    // never stepped, so a change to its clock could only come from the first round.
    for (int i = 0; i < 30; ++i) first.world->Frame();
    EXPECT_LT(first.scene.countdown->timeCountdownNum, first.scene.countdown->timeCountdownMaxNum);
    EXPECT_EQ(second.scene.countdown->timeCountdownNum, secondClock);
}

TEST(RoundContext, ADestroyedComponentLeavesItsPlaceEmptyAwakeOrNot) {
    engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>());
    Round r;
    // Held in a local because it is read after the world, and the components with it, are gone.
    const auto context = r.scene.context;
    ASSERT_EQ(context->board, r.scene.board);
    EXPECT_EQ(r.scene.shooter->round.board(), r.scene.board);
    r.world.reset();
    EXPECT_EQ(context->board, nullptr);
    EXPECT_EQ(context->shooter, nullptr);
    EXPECT_EQ(context->countdown, nullptr);
    EXPECT_EQ(context->flyTxt, nullptr);
}

}  // namespace
}  // namespace zintra::test
