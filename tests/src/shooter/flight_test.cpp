#include <gtest/gtest.h>

#include "tests/src/round/round_fixture.h"

namespace zintra::test {
namespace {

class Flight : public RoundFixture {
protected:
    // Aims at p and fires from that path; returns the flying bubble.
    SingleBubble* FireAt(engine::Vec2 p) {
        world->input.PointerDown(scene.AimPointToScreen(p));
        EXPECT_TRUE(shooter->AimAt(p));
        const std::size_t before = board->bubbleParentRect->childCount();
        shooter->Fire();
        EXPECT_EQ(board->bubbleParentRect->childCount(), before + 1);
        return board->bubbleParentRect->GetChild(before)->GetComponent<SingleBubble>();
    }
    // Frames until the bubble has been written into its cell.
    int FlyUntilLanded(int r, int c) {
        int n = 0;
        while (!At(r, c) && n < 300) {
            Frames(1);
            ++n;
        }
        return n;
    }
};

TEST_F(Flight, ATopWallPathStopsFiftyShortAndSnapsIntoItsCell) {
    Start("");
    SingleBubble* b = FireAt({0, -800});
    EXPECT_TRUE(shooter->isShotting);
    EXPECT_TRUE(b->trailObj->activeSelf());
    Frames(5);
    EXPECT_EQ(b->GetAnchoredPosition().x, 0.0f);  // on the path
    const int frames = 5 + FlyUntilLanded(0, 5);
    EXPECT_NEAR(frames, 1428.0 / 3000.0 * 60.0, 2.0);
    EXPECT_EQ(b->GetAnchoredPosition(), (engine::Vec2{0, -100}));  // the stop point
    EXPECT_EQ(b->location, (BubbleLocation{0, 5}));
    Frames(10);  // the shake puts it on the cell's centre
    EXPECT_EQ(b->GetAnchoredPosition(), (engine::Vec2{25, -50}));
    // The trail goes 0.5 s after landing, not at it.
    EXPECT_TRUE(b->trailObj->activeSelf());
    Seconds(0.35);
    EXPECT_FALSE(b->trailObj->activeSelf());
}

TEST_F(Flight, AnEdgeColumnIsFlownIntoExactly) {
    Start("");
    const engine::Vec2 s = shooter->startShotPosition;
    const engine::Vec2 wallAim = s + engine::Vec2{-500, 1478};  // top wall at x = -500 → column 0
    SingleBubble* b = FireAt(wallAim);
    ASSERT_EQ(shooter->finalShotLocation, (std::array<int, 2>{0, 0}));
    FlyUntilLanded(0, 0);
    EXPECT_EQ(b->GetAnchoredPosition(), (engine::Vec2{-475, -50}));
}

TEST_F(Flight, ALongFrameNeverCarriesTheBubblePastAPoint) {
    Start("");
    SingleBubble* b = FireAt({0, -800});
    world->SetClock(std::make_unique<engine::FixedStepClock>(1.0));
    Frames(1);  // first move: reaches the stop point and lands there
    EXPECT_EQ(b->GetAnchoredPosition(), (engine::Vec2{0, -100}));
    EXPECT_EQ(At(0, 5), b);
}

TEST_F(Flight, AShotResolvesAndUnlocksAiming) {
    Start(Row('1'));
    SingleBubble* b = FireAt({-25, -800});
    ASSERT_NE(shooter->targetSingleBubble, nullptr);
    const auto cell = shooter->finalShotLocation;
    for (int i = 0; i < 200 && shooter->isShotting; ++i) Frames(1);
    EXPECT_FALSE(shooter->isShotting);
    EXPECT_EQ(score->score, 570);  // a blue shot into a row of blues
    EXPECT_EQ(board->gameVideo.actions.back()[2], cell[0] * 11 + cell[1]);
    (void)b;
}

}  // namespace
}  // namespace zintra::test
