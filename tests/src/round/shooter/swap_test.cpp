/*
 * Checks the exchange of the loaded bubble with the waiting one, and the similar animation that
 * follows a shot. A tap or a shot raises a static flag, frames turn an angle up to π, and the last
 * step settles the slots and lowers the flag. The tests therefore run a frame first, to bind the
 * button, and then step frames until the flag drops.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/src/round/round_fixture.h"

namespace zintra::test {
namespace {

class Swap : public RoundFixture {
protected:
    void Tap() { scene.swapButton->Tap(); }
    BubbleType StartType() const { return shooter->GetStartShotSingleBubbleType(); }
    BubbleType ChangeType() const { return shooter->changeShotSingleBubble->firstType(); }
};

// Types and bullet numbers change places together: the indices go from 0 and 1 to 1 and 0, and a
// second swap brings them back, so swapping uses up no bullet.
TEST_F(Swap, SwapsTypesAndBulletNumbersAtTheEndOfTheAnimation) {
    Start("12345123451", "12345", "1201", 5);
    Frames(1);  // the shooter binds the button when it first runs
    Tap();
    EXPECT_TRUE(ChangeShotBtn::isChangingBubble);
    EXPECT_EQ(CountSounds("11"), 1);
    EXPECT_EQ(StartType(), BubbleType::blue);
    Tap();  // ignored while the first swap runs
    EXPECT_EQ(CountSounds("11"), 1);
    // π/10 s is about 18.85 frames at 60 a second, so 20 are enough.
    Frames(20);  // π/10 s
    EXPECT_FALSE(ChangeShotBtn::isChangingBubble);
    EXPECT_EQ(StartType(), BubbleType::green);
    EXPECT_EQ(ChangeType(), BubbleType::blue);
    EXPECT_EQ(board->bulletIndex_1, 1);
    EXPECT_EQ(board->bulletIndex_2, 0);
    EXPECT_EQ(scene.changeShotBtn->bubble_StartShotRect->transform().anchoredPosition(), ChangeShotBtn::kStartHome);
    Tap();
    Frames(20);
    EXPECT_EQ(StartType(), BubbleType::blue);
    EXPECT_EQ(board->bulletIndex_1, 0);
    EXPECT_EQ(board->bulletIndex_2, 1);
}

// The last argument leaves the countdown unstarted, so the first tap is refused for that reason
// alone. The final count of sounds shows that no refused attempt was heard either.
TEST_F(Swap, NoSwapBeforePlayAfterTheEndOrFromADraggedPress) {
    Start(Row('1') + "2" + std::string(10, '1'), "12345", "1211", 5, false);
    Frames(1);
    Tap();  // the clock has not started
    EXPECT_FALSE(ChangeShotBtn::isChangingBubble);
    clock->BeginCountDown();
    scene.swapButton->PointerDown();
    world->input.PointerDown(scene.AimPointToScreen({0, -800}));
    Frames(1);  // a valid aiming frame clears the press
    scene.swapButton->Click();
    EXPECT_FALSE(ChangeShotBtn::isChangingBubble);
    board->EndGame();
    Tap();
    EXPECT_FALSE(ChangeShotBtn::isChangingBubble);
    EXPECT_EQ(CountSounds("11"), 0);
}

TEST_F(Swap, ALongFrameFinishesAtOnceAndSpecialKindsSwapLikeColours) {
    Start("12345123451", "12345", "020111", 5);
    Frames(1);
    EXPECT_EQ(StartType(), BubbleType::boom);
    EXPECT_EQ(ChangeType(), BubbleType::rainbow);
    Tap();
    // The angle turns at 10 radians a second, so a one-second frame adds 10, well past π.
    world->SetClock(std::make_unique<engine::FixedStepClock>(1.0));
    Frames(1);  // draws, then the long frame takes the angle past π
    EXPECT_TRUE(ChangeShotBtn::isChangingBubble);
    Frames(1);  // so the next step finishes at once
    EXPECT_FALSE(ChangeShotBtn::isChangingBubble);
    EXPECT_EQ(StartType(), BubbleType::rainbow);
    EXPECT_EQ(ChangeType(), BubbleType::boom);
    EXPECT_EQ(scene.changeShotBtn->bubble_ChangeRect->transform().localScale.x, 0.7f);
}

TEST_F(Swap, TheShotAdvanceLocksAimingUntilItEnds) {
    Start("");
    world->input.PointerDown(scene.AimPointToScreen({0, -800}));
    ASSERT_TRUE(shooter->AimAt({0, -800}));
    shooter->Fire();
    EXPECT_TRUE(ChangeShotBtn::isChangingBubble);
    int frames = 0;
    while (ChangeShotBtn::isChangingBubble && frames < 100) {
        Frames(1);
        ++frames;
    }
    // 18.85 rounds up to 19, so 18 to 20 frames pass.
    EXPECT_NEAR(frames, std::ceil(3.14159 / 10.0 * 60.0), 1.0);
    EXPECT_EQ(scene.changeShotBtn->bubble_StartShotRect->transform().anchoredPosition(), ChangeShotBtn::kStartHome);
    EXPECT_EQ(scene.changeShotBtn->bubble_ChangeRect->transform().localScale.x, 0.7f);
    EXPECT_TRUE(scene.changeShotBtn->bubble_ChangeRect->activeSelf());
}

}  // namespace
}  // namespace zintra::test
