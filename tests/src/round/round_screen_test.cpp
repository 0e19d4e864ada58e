#include "tests/src/round/round_screen_fixture.h"

#include <algorithm>
#include <cmath>

#include "src/round/scene/fly_particle.h"
#include "src/round/scene/fly_txt.h"

namespace zintra::test {
namespace {

// Three rows: blue, green and a row with a pair of reds at its left end.
const std::string kStage = Row('1') + Row('2') + "55" + std::string(9, '3');

TEST_F(RoundScreen, TheStartOfARound) {
    Start(kStage);
    Frames(3);
    ExpectFrame("start");
}

TEST_F(RoundScreen, AimingWithALineThatBouncesOffTheWall) {
    Start(kStage);
    const engine::Vec2 s = shooter->startShotPosition;
    const engine::Vec2 aim = s + engine::Vec2{-400, 500};  // steep enough to land, shallow enough to bounce
    FrameWith([&](engine::Input& in) { in.PointerDown(Screen(aim)); });
    for (int i = 0; i < 30; ++i) FrameWith([&](engine::Input& in) { in.PointerMove(Screen(aim)); });
    // Point 1 is the first turn of the line, so three points mean the line goes on after touching
    // the wall. The fatal check also guards the index used next.
    ASSERT_GE(shooter->shottingLinePositionList.size(), 3u) << "the line reaches a wall and turns";
    EXPECT_EQ(shooter->shottingLinePositionList[1].x, shooter->borderNum_left);
    ExpectFrame("aim_bounce");
}

TEST_F(RoundScreen, ABurstInProgress) {
    Start(kStage, "12345", "5555555555");
    // The second cell is tried only when the first refuses the shot, so at most one bubble is
    // fired.
    ASSERT_TRUE(shooter->FireIntoCell(3, 0) || shooter->FireIntoCell(3, 1));
    // Until the group starts bursting, then a few frames into it.
    int frames = 0;
    while (scene.flyParticle->parentRect->childCount() == 0 && frames++ < 300) world->Frame();
    ASSERT_GT(scene.flyParticle->parentRect->childCount(), 0u) << "no burst began";
    Frames(4);
    ExpectFrame("burst");
}

// The points of a burst over the burst's star: pale figures with a dark outline, legible at
// better than 4.5:1 (fill against outline) whatever lies under them.
TEST_F(RoundScreen, BurstPointsAreLegibleOverTheBurst) {
    const RoundText* templ = scene.flyTxt->flyTxtTemplate->GetComponent<RoundText>();
    ASSERT_NE(templ, nullptr);
    EXPECT_GT(templ->outlineWidth, 0.0f);
    const auto luminance = [](engine::Color c) {
        const auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
    };
    const float fill = luminance(templ->color.ToColor()), ring = luminance(templ->outlineColor);
    EXPECT_GE((std::max(fill, ring) + 0.05f) / (std::min(fill, ring) + 0.05f), 4.5f);

    Start(kStage, "12345", "5555555555");
    ASSERT_TRUE(shooter->FireIntoCell(3, 0) || shooter->FireIntoCell(3, 1));
    int frames = 0;
    while (scene.flyTxt->flyTxtParentRect->childCount() == 0 && frames++ < 300) world->Frame();
    ASSERT_GT(scene.flyTxt->flyTxtParentRect->childCount(), 0u) << "no points rose";
    Frames(30);  // grown to full size, before they rise
    ExpectFrame("burst_points");
}

TEST_F(RoundScreen, TheTimeOverTip) {
    // SetUp has already built a round with the default settings. Rebuild replaces it and hooks
    // input and drawing again, and Start must come after that to lay out the new board.
    BubbleSystemAsset shortRound;
    shortRound.timeCountdownMaxNum = 2.0f;
    Rebuild(shortRound);
    Start(kStage);
    for (int i = 0; i < 200 && !clock->timeOverRect->activeSelf(); ++i) world->Frame();
    ASSERT_TRUE(clock->timeOverRect->activeSelf());
    Frames(10);
    ExpectFrame("time_over");
}

// The round played the way a player does: only pointer events through the event system.
TEST_F(RoundScreen, APointerPressMoveAndReleaseOverTheBoardFiresAndResolvesAShot) {
    Start(kStage);
    const engine::Vec2 s = shooter->startShotPosition;
    // Proves that the press can reach the board before anything depends on it; otherwise a covered
    // background would look like a shooter that does not fire.
    const auto overBoard = RaycastAllUi(*world, Screen(s + engine::Vec2{0, 400}), scene.camera);
    ASSERT_FALSE(overBoard.empty());
    bool hitsBg = false;
    for (auto* o : overBoard) hitsBg = hitsBg || o->name() == "BubbleBg";
    ASSERT_TRUE(hitsBg) << "the board background is under the pointer";

    FrameWith([&](engine::Input& in) { in.PointerDown(Screen(s + engine::Vec2{-100, 400})); });
    // The pointer moves from x offset -90 (i = 1) to 0 (i = 10), which is the point where it is
    // released, so the last prediction matches the shot.
    for (int i = 1; i <= 10; ++i)
        FrameWith([&](engine::Input& in) { in.PointerMove(Screen(s + engine::Vec2{-100.0f + 10.0f * i, 400})); });
    ASSERT_GT(shooter->shottingLineDotParent->childCount(), 0u) << "the dotted line shows while held";
    const auto target = shooter->finalShotLocation;
    FrameWith([&](engine::Input& in) { in.PointerUp(Screen(s + engine::Vec2{0, 400})); });
    EXPECT_TRUE(shooter->isShotting) << "the release fired";
    for (int i = 0; i < 600 && (shooter->isShotting || ChangeShotBtn::isChangingBubble); ++i) world->Frame();
    EXPECT_FALSE(shooter->isShotting);
    ASSERT_NE(At(target[0], target[1]), nullptr) << "the bubble landed in the predicted cell";
    // Two brackets in a row need a first entry in the list; an empty list would read "actions":[]
    // and fail.
    EXPECT_NE(Record().find("\"actions\":[["), std::string::npos) << Record();
}

// A press on the swap button reaches the round through the event system and swaps the slots.
TEST_F(RoundScreen, ATapOnTheSwapButtonSwapsTheSlots) {
    Start(kStage, "12345", "1212121212");
    const auto before = shooter->startShotSingleBubble->typeArray;
    const engine::Vec2 button = WorldToScreen(scene.swapButton->transform().position().xy(), scene.camera);
    // Press and release share one point but take separate frames, so the event system sees a tap
    // and not a drag.
    FrameWith([&](engine::Input& in) { in.PointerDown(button + engine::Vec2{0, -40}); });
    FrameWith([&](engine::Input& in) { in.PointerUp(button + engine::Vec2{0, -40}); });
    for (int i = 0; i < 60 && ChangeShotBtn::isChangingBubble; ++i) world->Frame();
    EXPECT_NE(shooter->startShotSingleBubble->typeArray, before);
}

}  // namespace
}  // namespace zintra::test
