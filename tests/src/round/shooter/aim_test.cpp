#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "tests/src/round/round_fixture.h"

namespace zintra::test {
namespace {

class Aim : public RoundFixture {
protected:
    // Holds the pointer at an aim-space point and runs that frame's aim.
    bool AimAt(engine::Vec2 p) {
        world->input.PointerDown(scene.AimPointToScreen(p));
        return shooter->AimAt(p);
    }
    // Whether the aim at p counts as valid (a valid aim clears the swap button's press).
    bool Valid(engine::Vec2 p) {
        ChangeShotBtn::isPointerDown = true;
        AimAt(p);
        return !ChangeShotBtn::isPointerDown;
    }
    std::size_t Dots() const { return shooter->shottingLineDotParent->childCount(); }
};

TEST_F(Aim, WhichAimsAreValid) {
    Start("");
    const engine::Vec2 s = shooter->startShotPosition;
    EXPECT_TRUE(Valid(s + engine::Vec2{0, 300}));        // straight up
    EXPECT_FALSE(Valid(s + engine::Vec2{250, 1}));       // |y/x| exactly 0.004
    EXPECT_TRUE(Valid(s + engine::Vec2{249, 1}));
    EXPECT_FALSE(Valid(s + engine::Vec2{100, 0}));       // horizontal
    EXPECT_FALSE(Valid(s + engine::Vec2{100, -50}));     // downward
    EXPECT_FALSE(Valid({0, 200}));                        // above the board background
}

TEST_F(Aim, StraightUpOnAnEmptyBoardEndsOnTheTopWall) {
    Start("");
    ASSERT_TRUE(AimAt({0, -800}));
    ASSERT_EQ(shooter->shottingLinePositionList.size(), 2u);
    EXPECT_EQ(shooter->shottingLinePositionList[1], (engine::Vec2{0, -50}));
    EXPECT_EQ(shooter->targetSingleBubble, nullptr);
    EXPECT_EQ(shooter->finalShotLocation, (std::array<int, 2>{0, 5}));  // row 0 right-set: (0+525)/100
    EXPECT_EQ(shooter->testLocationBubble->transform().anchoredPosition(), (engine::Vec2{25, -50}));
    EXPECT_GT(Dots(), 0u);
}

TEST_F(Aim, ExactlyTowardACornerCountsAsASideWall) {
    Start("");
    const engine::Vec2 s = shooter->startShotPosition;
    AimAt(s + engine::Vec2{-525, 1478});  // the top-left corner itself
    ASSERT_GE(shooter->shottingLinePositionList.size(), 3u);
    EXPECT_EQ(shooter->shottingLinePositionList[1], (engine::Vec2{-525, -50}));
    EXPECT_EQ(shooter->shottingLinePositionList[2].x, 525.0f);  // reflected, not landed
}

TEST_F(Aim, TwentyWallPointsEndTheTraceAndNothingFires) {
    Start("");
    const engine::Vec2 s = shooter->startShotPosition;
    EXPECT_FALSE(AimAt(s + engine::Vec2{200, 5}));  // shallow: bounces until the limit
    EXPECT_EQ(shooter->shottingLinePositionList.size(), 21u);
    EXPECT_FALSE(shooter->hasFinalShotLocation);
    EXPECT_EQ(Dots(), 0u);
    shooter->Fire();  // what a release would do: nothing without a landing cell
    EXPECT_FALSE(shooter->isShotting);
    EXPECT_EQ(board->bulletIndex_1, 0);
}

TEST_F(Aim, AHitOnTheCentreLineCountsAsRight) {
    RoundSceneValues values;
    values.startShotPosition = {25, -1528};  // straight below the centre of (0,5)
    Build({}, values);
    Start(Row('2'));  // one row: F true, row 0 left-set: (0,5) at x = -25 ... use (0,6) at 75
    board->ResetAllSingleBubblePosition();  // F false: (0,5) at x = 25
    ASSERT_TRUE(AimAt({25, -800}));
    ASSERT_NE(shooter->targetSingleBubble, nullptr);
    EXPECT_EQ(shooter->targetSingleBubble->location, (BubbleLocation{0, 5}));
    EXPECT_EQ(shooter->shottingLinePositionList.back(), (engine::Vec2{25, -100}));
    EXPECT_EQ(shooter->finalShotLocation, (std::array<int, 2>{1, 6}));  // right, below: lower-right
}

// Landing cells for a hit on a bubble, from the hit point and the final segment.
TEST_F(Aim, LandingCellsOnABubble) {
    Start(Row('1') + Row('2'));  // F false: row 0 right-set, row 1 left-set
    struct Case {
        const char* what;
        BubbleLocation target;
        engine::Vec2 hitFromCentre;  // P - C
        engine::Vec2 segment;        // D
        std::vector<BubbleLocation> clear;
        std::array<int, 2> expect;
    } cases[] = {
        {"left side", {1, 4}, {-50, 0}, {1, 0.2f}, {{1, 3}}, {1, 3}},
        {"left side, taken: lower-left", {1, 4}, {-50, 0}, {1, 0.2f}, {}, {2, 3}},
        {"right side, taken: lower-right", {1, 4}, {50, 0}, {-1, 0.2f}, {}, {2, 4}},
        {"left side at column 0", {1, 0}, {-50, 1}, {1, 0.2f}, {}, {2, 0}},
        {"right side at column 10", {1, 10}, {50, 1}, {-1, 0.2f}, {}, {2, 10}},
        {"from below, left", {1, 4}, {-10, -49}, {0.1f, 1}, {}, {2, 3}},
        {"from below, right", {1, 4}, {10, -49}, {-0.1f, 1}, {}, {2, 4}},
        {"from below at column 0", {1, 0}, {-10, -49}, {0.1f, 1}, {}, {2, 0}},
    };
    for (const Case& k : cases) {
        Build({});
        Start(Row('1') + Row('2'));
        for (auto [r, c] : k.clear) {
            board->ReturnBubbleToPool(At(r, c));
            board->allSingleBubbles[r][c] = nullptr;
        }
        shooter->targetSingleBubble = At(k.target[0], k.target[1]);
        const engine::Vec2 C = shooter->targetSingleBubble->GetAnchoredPosition();
        const engine::Vec2 P = C + k.hitFromCentre;
        shooter->ChooseLandingCellOnBubble(P, P - k.segment * 100.0f);
        EXPECT_EQ(shooter->finalShotLocation, k.expect) << k.what;
        EXPECT_TRUE(shooter->hasFinalShotLocation) << k.what;
    }
}

TEST_F(Aim, ALandingCellOffTheBoardOrTakenHidesTheLine) {
    BubbleSystemAsset asset;
    asset.maxRowCount = 4;
    Build(asset);
    Start(Row('1') + Row('2') + Row('3'));  // F true: row 2 left-set
    shooter->targetSingleBubble = At(2, 0);
    const engine::Vec2 C = At(2, 0)->GetAnchoredPosition();
    shooter->ChooseLandingCellOnBubble(C + engine::Vec2{-50, 1}, C + engine::Vec2{-150, -19});
    EXPECT_EQ(shooter->finalShotLocation, (std::array<int, 2>{3, 0}));  // (tr+1, 0) is free
    EXPECT_TRUE(shooter->hasFinalShotLocation);
    shooter->targetSingleBubble = At(1, 0);
    shooter->ChooseLandingCellOnBubble(At(1, 0)->GetAnchoredPosition() + engine::Vec2{-50, 1},
                                       At(1, 0)->GetAnchoredPosition() + engine::Vec2{-150, -19});
    EXPECT_EQ(shooter->finalShotLocation, (std::array<int, 2>{3, 0}));  // (2,0) taken → (3,0)
    shooter->targetSingleBubble = At(2, 10);
    board->allSingleBubbles[3][10] = At(2, 9);  // pretend (3,10) is taken: (4,10) is off the board
    shooter->ChooseLandingCellOnBubble(At(2, 10)->GetAnchoredPosition() + engine::Vec2{50, 1},
                                       At(2, 10)->GetAnchoredPosition() + engine::Vec2{150, -19});
    board->allSingleBubbles[3][10] = nullptr;
    EXPECT_EQ(shooter->finalShotLocation, (std::array<int, 2>{4, 10}));
    EXPECT_FALSE(shooter->hasFinalShotLocation);
}

TEST_F(Aim, TopWallLandings) {
    struct Case {
        float xTop;
        bool leftSet;
        bool fillRowZero;
        std::array<int, 2> expect;
        bool valid;
    } cases[] = {
        {0.0f, false, false, {0, 5}, true},
        {-520.0f, false, false, {0, 0}, true},
        {520.0f, true, false, {0, 10}, true},
        {500.0f, true, true, {1, 10}, true},    // occupied at the far edge: row 1 below
        {-490.0f, false, true, {1, 0}, true},
        {10.0f, false, true, {0, 4}, false},    // steps sideways into a taken cell: refused
    };
    for (const Case& k : cases) {
        Build({});
        Start(k.fillRowZero ? Row('1') : std::string());
        board->isGeneratePositionChange = k.leftSet;
        shooter->ChooseLandingCellOnTopWall(k.xTop);
        EXPECT_EQ(shooter->finalShotLocation, k.expect) << k.xTop;
        EXPECT_EQ(shooter->hasFinalShotLocation, k.valid) << k.xTop;
    }
}

TEST_F(Aim, DotsCreepAlongThePathAndLandOnTheEnd) {
    Start("");
    shooter->firstDotDistanceIncreaseSpeed = 0.0f;
    shooter->firstDotDistance = 28.0f;  // path length 1478 = 29 × 50 + 28
    ASSERT_TRUE(AimAt({0, -800}));
    ASSERT_EQ(Dots(), 30u);
    EXPECT_EQ(shooter->shottingLineDotParent->GetChild(0)->transform().anchoredPosition(), (engine::Vec2{0, -1500}));
    EXPECT_EQ(shooter->shottingLineDotParent->GetChild(29)->transform().anchoredPosition(), (engine::Vec2{0, -50}));
    const std::size_t made = Dots() + shooter->shottingLineDotPool->childCount();
    shooter->HideShotLine();
    EXPECT_EQ(Dots(), 0u);
    ASSERT_TRUE(AimAt({0, -800}));
    EXPECT_EQ(Dots() + shooter->shottingLineDotPool->childCount(), made);  // pooled, not made again
    EXPECT_EQ(shooter->shottingLineDotParent->GetChild(0)->GetComponent<RoundImage>()->color,
              shooter->shottingLineColorArray[0]);
}

TEST_F(Aim, AReleaseFiresOnlyWhileTheLineShows) {
    Start("");
    bool release = false;
    world->pollInput = [&](engine::World& w) {
        if (release) w.input.PointerUp(scene.AimPointToScreen({0, -800}));
        release = false;
    };
    world->input.PointerDown(scene.AimPointToScreen({0, 200}));  // outside the board background
    Frames(1);
    release = true;
    Frames(1);
    EXPECT_FALSE(shooter->isShotting);
    world->input.PointerDown(scene.AimPointToScreen({0, -800}));
    Frames(1);
    EXPECT_GT(Dots(), 0u);
    release = true;
    Frames(1);
    EXPECT_TRUE(shooter->isShotting);
    EXPECT_EQ(Dots(), 0u);
    EXPECT_EQ(CountSounds("12"), 1);
    EXPECT_EQ(board->bulletIndex_S, 0);
}

}  // namespace
}  // namespace zintra::test

namespace zintra::test {
namespace {

// A search holds the trace's placement for all its traces; each must still come out as a trace
// on its own does, to the bit, and the probe must end where a lone trace leaves it.
TEST_F(Aim, TracesUnderAHeldPlacementMatchLoneTraces) {
    Start(Row('1') + Row('2') + Row('3') + Row('1'));
    board->ReturnBubbleToPool(At(3, 4));  // a gap for some aims to pass through
    board->allSingleBubbles[3][4] = nullptr;
    struct Trace {
        std::vector<engine::Vec2> path;
        std::array<int, 2> cell;
        bool landed;
        engine::Vec3 probe;
    };
    auto sweep = [&] {
        std::vector<Trace> out;
        for (int i = 1; i < 600; ++i) {
            const double a = 3.14159265358979 * i / 600.0;
            const engine::Vec2 v{static_cast<float>(std::cos(a) * 1000.0), static_cast<float>(std::sin(a) * 1000.0)};
            if (!ShottingLine::IsValidAimVector(v)) continue;
            shooter->finalShotLocation = {-1, -1};  // a trace that ends on the wall limit leaves it
            const bool landed = shooter->TraceAim(v);
            out.push_back({shooter->shottingLinePositionList, shooter->finalShotLocation, landed,
                           shooter->detectPositionRect->transform().localPosition});
        }
        return out;
    };
    const std::vector<Trace> alone = sweep();
    const engine::Vec3 parked = shooter->detectPositionRect->transform().localPosition;
    { const ShottingLine::StillAim untouched(*shooter); }
    EXPECT_EQ(shooter->detectPositionRect->transform().localPosition, parked);  // reading the anchor moves nothing
    std::vector<Trace> held;
    {
        const ShottingLine::StillAim aim(*shooter);
        const ShottingLine::StillAim nested(*shooter);
        held = sweep();
    }
    ASSERT_EQ(held.size(), alone.size());
    int bounced = 0;
    for (std::size_t i = 0; i < alone.size(); ++i) {
        bounced += alone[i].path.size() > 2 ? 1 : 0;
        ASSERT_EQ(held[i].path.size(), alone[i].path.size()) << i;
        for (std::size_t k = 0; k < alone[i].path.size(); ++k) {
            EXPECT_EQ(std::bit_cast<uint32_t>(held[i].path[k].x), std::bit_cast<uint32_t>(alone[i].path[k].x)) << i;
            EXPECT_EQ(std::bit_cast<uint32_t>(held[i].path[k].y), std::bit_cast<uint32_t>(alone[i].path[k].y)) << i;
        }
        EXPECT_EQ(held[i].cell, alone[i].cell) << i;
        EXPECT_EQ(held[i].landed, alone[i].landed) << i;
        EXPECT_EQ(held[i].probe, alone[i].probe) << i;
    }
    EXPECT_GT(bounced, 50);  // the walls' rays, from the probe's other places, are covered too
}

}  // namespace
}  // namespace zintra::test
