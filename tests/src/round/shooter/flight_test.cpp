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

// A replay check turns the motion of bubbles off. A swap and a shot must then take as many
// frames, score, record and sound the same, and leave every bubble and both slots where they
// would be; only the flight in between is not drawn.
TEST_F(Flight, MotionNotShownTakesAsLongAndEndsTheSame) {
    struct Outcome {
        int swapFrames = 0, shotFrames = 0, score = 0;
        std::string record, sounds;
        std::vector<engine::Vec2> places;
        std::vector<float> slotScales;
        bool operator==(const Outcome&) const = default;
    };
    Outcome outcome[2];
    for (bool shown : {true, false}) {
        Build({});
        board->isMotionShown = shown;
        Start(Row('2') + Row('1'));
        Frames(1);  // the shooter binds the swap button when it first runs
        Outcome& o = outcome[shown ? 0 : 1];
        scene.swapButton->Tap();
        for (; ChangeShotBtn::isChangingBubble && o.swapFrames < 100; ++o.swapFrames) Frames(1);

        SingleBubble* b = FireAt({-25, -800});
        const engine::Vec2 from = b->GetAnchoredPosition();
        Frames(2);
        EXPECT_EQ(b->GetAnchoredPosition() == from, !shown);
        o.shotFrames = 2;
        for (; (shooter->isShotting || ChangeShotBtn::isChangingBubble) && o.shotFrames < 300; ++o.shotFrames)
            Frames(1);

        o.score = score->score;
        o.record = board->gameVideo.ToJson();
        for (const auto& name : Sounds()) o.sounds += name + ' ';
        for (const BubbleRow& row : board->allSingleBubbles)
            for (SingleBubble* s : row)
                if (s) o.places.push_back(s->GetAnchoredPosition());
        for (engine::SceneObject* slot : {scene.changeShotBtn->bubble_StartShotRect, scene.changeShotBtn->bubble_ChangeRect}) {
            o.places.push_back(slot->transform().anchoredPosition());
            o.slotScales.push_back(slot->transform().localScale.x);
        }
    }
    EXPECT_EQ(outcome[0], outcome[1]);
    EXPECT_GT(outcome[0].swapFrames, 15);
    EXPECT_GT(outcome[0].score, 0);
    EXPECT_GT(outcome[0].places.size(), 11u);  // the greens still hang
}

}  // namespace
}  // namespace zintra::test
