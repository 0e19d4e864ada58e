#include <gtest/gtest.h>

#include "tests/src/round/round_fixture.h"

namespace zintra::test {
namespace {

class Elimination : public RoundFixture {
protected:
    // Takes the bubble out of a cell, as if it had burst earlier.
    void Clear(int r, int c) {
        board->ReturnBubbleToPool(At(r, c));
        board->allSingleBubbles[r][c] = nullptr;
    }
    const std::array<int, 4>& LastAction() const { return board->gameVideo.actions.back(); }
};

TEST(MatchRule, RainbowFirstOrAnySharedType) {
    using B = BubbleType;
    struct Case {
        BubbleTypeArray a, b;
        bool same;
    } cases[] = {
        {{B::blue}, {B::blue}, true},          {{B::blue}, {B::green}, false},
        {{B::blue, B::green}, {B::green}, true}, {{B::rainbow}, {B::red}, true},
        {{B::red}, {B::rainbow}, true},        {{B::boom}, {B::red}, false},
        {{B::boom}, {B::boom}, true},          {{B::boom}, {B::rainbow}, true},
    };
    for (const Case& k : cases) EXPECT_EQ(BubbleSystem::DetectTypeIsSame(k.a, k.b), k.same);
}

TEST(MatchRule, ChainPointsAndTheBombTenth) {
    const int expect[] = {10, 10, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100};
    int sum12 = 0;
    for (int n = 1; n <= 13; ++n) {
        EXPECT_EQ(BubbleSystem::ChainPoints(n, false), expect[n - 1]) << n;
        if (n <= 12) sum12 += BubbleSystem::ChainPoints(n, false);
    }
    EXPECT_EQ(sum12, 570);
    EXPECT_EQ(BubbleSystem::ChainPoints(1, true), 11);
    EXPECT_EQ(BubbleSystem::ChainPoints(4, true), 22);
    EXPECT_EQ(BubbleSystem::ChainPoints(12, true), 110);
}

TEST_F(Elimination, TwoOfAKindBurstNothingAndCostALife) {
    Start("1" + std::string(10, '2'));  // one row, left-set: (1,0) touches (0,0) and (0,1)
    LandAndResolve(1, 0);
    EXPECT_NE(At(1, 0), nullptr);
    EXPECT_EQ(board->lifeNum, 3);
    EXPECT_EQ(board->lifeDotImgArray[2]->sprite, "life_on");
    EXPECT_EQ(board->lifeDotImgArray[3]->sprite, "life_off");
    ASSERT_EQ(board->gameVideo.actions.size(), 1u);
    EXPECT_EQ(LastAction()[1], 0);
    EXPECT_EQ(LastAction()[2], 11);
    EXPECT_EQ(LastAction()[3], 0);
    EXPECT_EQ(score->score, 0);
}

TEST_F(Elimination, RainbowOnTheBoardCompletesAGroup) {
    Start("101" + std::string(9, '2'));
    LandAndResolve(1, 0);
    EXPECT_EQ(score->score, 30);
    EXPECT_EQ(At(0, 0), nullptr);
    EXPECT_EQ(At(0, 1), nullptr);
    EXPECT_EQ(At(1, 0), nullptr);
    EXPECT_EQ(LastAction()[3], 30);
    EXPECT_EQ(board->lifeNum, 4);
}

TEST_F(Elimination, CandidatesAreComparedWithTheShotNotWithTheirNeighbour) {
    Start("1A2" + std::string(8, '3'));  // blue, blue/green, green
    LandAndResolve(1, 0);
    EXPECT_EQ(score->score, 30);
    EXPECT_EQ(At(0, 1), nullptr);
    ASSERT_NE(At(0, 2), nullptr);  // green stays
    EXPECT_EQ(At(0, 2)->typeArray, (BubbleTypeArray{BubbleType::green}));
    for (const BubbleRow& row : board->allSingleBubbles)
        for (SingleBubble* b : row) {
            if (b) {
                EXPECT_EQ(b->detectNum, 0);
            }
        }
}

TEST_F(Elimination, AWholeRowOfTwelveScores570AndClearsTheBoard) {
    Start(Row('1'));
    Seconds(10);
    LandAndResolve(1, 0);
    EXPECT_EQ(score->score, 570);
    EXPECT_TRUE(board->isAllCleared);
    EXPECT_FALSE(clock->countdownIsStarted);  // a cleared board stops the clock with time left
    EXPECT_EQ(CountSounds("14_"), 12);
    EXPECT_TRUE(board->isGameOver);
    EXPECT_EQ(CountSounds("03"), 1);  // completion tip
    const float left = clock->timeCountdownNum;
    Seconds(1.9);
    EXPECT_EQ(ends, 0);
    Seconds(0.2);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(score->gameScore, 570);
    EXPECT_EQ(score->timeBonusScore, static_cast<int>(left * 100.0f));
    EXPECT_EQ(score->clearBoardScore, 1500);
    EXPECT_EQ(score->score, 570 + score->timeBonusScore + 1500);
}

TEST_F(Elimination, ABombBurstsItselfAndItsNeighboursInTwoWaves) {
    Start(Row('3') + Row('2'), "12345", "02111");
    Clear(1, 5);
    ASSERT_TRUE(shooter->FireIntoCell(1, 5));
    EXPECT_TRUE(shooter->isLastBubbleBoom);
    for (int i = 0; i < 60 && score->score == 0; ++i) Frames(1);
    EXPECT_EQ(score->score, 11);  // the first wave: the bomb itself
    Frames(5);
    EXPECT_EQ(score->score, 11);
    Frames(1);  // 0.1 s later: its four neighbours
    EXPECT_EQ(score->score, 88);
    EXPECT_FALSE(shooter->isShotting);
    for (auto [r, c] : std::vector<BubbleLocation>{{0, 4}, {0, 5}, {1, 4}, {1, 6}, {1, 5}}) EXPECT_EQ(At(r, c), nullptr);
    EXPECT_NE(At(0, 3), nullptr);
    EXPECT_NE(At(1, 7), nullptr);
    EXPECT_EQ(CountSounds("16"), 1);
    EXPECT_EQ(LastAction()[3], 88);
}

TEST_F(Elimination, FloatingBubblesDropScoreAndSoundByCount) {
    struct Case {
        std::string stage;
        bool bomb;
        int fallers, points;
        int dropSounds;  // "20_..." plays from 11 fallers on
    } cases[] = {
        {Row('1') + Row('2'), false, 10, 100, 0},
        {Row('1') + Row('2') + Row('2'), false, 21, 100, 1},
    };
    for (const Case& k : cases) {
        Build({});
        Start(k.stage);
        const int rows = static_cast<int>(k.stage.size() / 11);
        // Make room next to row 0 at the right edge of row 1.
        Clear(1, 10);
        LandAndResolve(1, 10);
        EXPECT_EQ(score->score, 570 + k.fallers * k.points) << k.stage;
        EXPECT_EQ(LastAction()[3], score->score);
        EXPECT_EQ(CountSounds("20_"), k.dropSounds);
        EXPECT_EQ(CountSounds("15"), 1);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 11; ++c) EXPECT_EQ(At(r, c), nullptr);
        // The fall runs 2.83 s, then the bubbles are back in the pool.
        Seconds(3);
        EXPECT_EQ(board->bubbleParentRect->childCount(), 0u);
    }
}

// Which bubbles the drop rule leaves hanging, on pictures of the board ('#' a bubble), row 0
// first, under either parity: only touching bubbles connect, never across the grid's edges, and
// the last row of the grid is searched like any other.
TEST_F(Elimination, OnlyChainsOfTouchingBubblesFromRowZeroHang) {
    const int last = BubbleSystemAsset{}.maxRowCount - 1;
    using Rows = std::vector<std::pair<int, std::string>>;
    Rows column(static_cast<std::size_t>(last), {0, "#.........."});  // rows 0 to last - 1, column 0
    for (int r = 0; r < last; ++r) column[static_cast<std::size_t>(r)].first = r;
    auto with = [](Rows rows, std::pair<int, std::string> row) {
        rows.push_back(std::move(row));
        return rows;
    };
    struct Case {
        const char* name;
        bool parity;  // isGeneratePositionChange: false sets row 0 right, true left
        Rows rows, hanging;
    } cases[] = {
        // (1,10) hangs from (0,10); neither (1,0) nor (2,0) touches a bubble on the other edge.
        {"edges, row 0 right-set", false,
         {{0, "..........#"}, {1, "#.........#"}, {2, "#.........."}},
         {{0, "..........#"}, {1, "..........#"}}},
        {"edges, row 0 left-set", true,
         {{0, "#.........."}, {1, "#.........#"}, {2, ".####..#..."}},
         {{0, "#.........."}, {1, "#.........."}, {2, ".####......"}}},
        // Row 2 hangs by its middle and from there side to side only, both ways, up to its gaps.
        {"along a right-set row", false,
         {{0, ".....#....."}, {1, ".....#....."}, {2, "#.#######.#"}},
         {{0, ".....#....."}, {1, ".....#....."}, {2, "..#######.."}}},
        {"along a left-set row", true,
         {{0, ".....#....."}, {1, ".....#....."}, {2, "#.#######.#"}},
         {{0, ".....#....."}, {1, ".....#....."}, {2, "..#######.."}}},
        // A column down to the last row hangs whole; the last row's other bubble falls.
        {"down to the last row", false, with(column, {last, "#.........#"}), with(column, {last, "#.........."})},
    };
    for (const Case& k : cases) {
        Build({});
        Start("", "12345", "1111111111", 5, false);
        board->isGeneratePositionChange = k.parity;
        for (const auto& [r, cells] : k.rows)
            for (int c = 0; c < 11; ++c)
                if (cells[static_cast<std::size_t>(c)] == '#') {
                    SingleBubble* b = board->GetBubbleFromPool();
                    b->SetBubbleTypeArray({BubbleType::blue});
                    b->SetLocation(r, c);
                    b->detectNum = 0;
                    board->allSingleBubbles[r][c] = b;
                }
        board->DetectDropBubble();
        Rows hanging;
        for (int r = 0; r <= last; ++r) {
            std::string cells(11, '.');
            for (int c = 0; c < 11; ++c)
                if (SingleBubble* b = At(r, c)) {
                    cells[static_cast<std::size_t>(c)] = '#';
                    EXPECT_EQ(b->detectNum, 0) << k.name << ": the search leaves no mark";
                }
            if (cells != std::string(11, '.')) hanging.push_back({r, cells});
        }
        EXPECT_EQ(hanging, k.hanging) << k.name;
    }
}

// A replay check turns the fall's motion off: the fall must take as many frames, score, record
// and sound the same, and leave the bubbles where they hung until they go back to the pool, in
// the same order, also when a pause and a later shot come while it runs.
TEST_F(Elimination, AFallNotShownTakesAsLongAndCountsTheSame) {
    struct Outcome {
        int score = 0, framesToPool = 0;
        std::string record, sounds;
        std::vector<std::size_t> onBoard;     // bubbles under the board's container, frame by frame
        std::vector<BubbleLocation> poolOrder;  // where each pooled bubble last hung, in pool order
        bool operator==(const Outcome&) const = default;
    };
    Outcome outcome[2];
    for (bool shown : {true, false}) {
        Build({});
        board->isMotionShown = shown;
        // The blues of row 0 burst; rows 1 and 2 hung from them alone and fall; the pink stays.
        Start("3" + std::string(10, '1') + Row('2') + Row('2'), "12345", "1111111111");
        Clear(1, 10);
        Clear(1, 0);
        engine::SceneObject* falling = &At(2, 0)->sceneObject();
        const engine::Vec2 hung = board->GetAnchoredPosition({2, 0});
        LandAndResolve(1, 10);
        Outcome& o = outcome[shown ? 0 : 1];
        auto frame = [&] {
            Frames(1);
            ++o.framesToPool;
            o.onBoard.push_back(board->bubbleParentRect->childCount());
        };
        for (int i = 0; i < 30; ++i) frame();
        ASSERT_EQ(falling->parent(), board->bubbleParentRect);  // still falling
        EXPECT_EQ(falling->transform().anchoredPosition() == hung, !shown);
        // A pause stands the fall still; a shot that bursts nothing lands meanwhile.
        world->time.timeScale = 0.0f;
        for (int i = 0; i < 20; ++i) frame();
        world->time.timeScale = 1.0f;
        ASSERT_TRUE(shooter->FireIntoCell(0, 5));
        while (board->bubbleParentRect->childCount() > 2 && o.framesToPool < 600) frame();
        o.score = score->score;
        o.record = board->gameVideo.ToJson();
        for (const auto& name : Sounds()) o.sounds += name + ' ';
        for (std::size_t i = 0; i < board->bubblePoolRect->childCount(); ++i)
            o.poolOrder.push_back(board->bubblePoolRect->GetChild(i)->GetComponent<SingleBubble>()->location);
    }
    EXPECT_EQ(outcome[0], outcome[1]);
    EXPECT_GT(outcome[0].framesToPool, 180);  // 2.83 s and the pause
    EXPECT_EQ(outcome[0].onBoard.back(), 2u);  // the pink and the later shot
}

TEST_F(Elimination, BombDropsScore110) {
    Start(Row('1') + Row('2') + Row('2'), "12345", "02111");
    // Leave row 2 hanging by a thread: (0,5) → (1,6) → row 2, then bomb next to the thread.
    for (int c = 0; c < 11; ++c)
        if (c != 5 && c != 6) Clear(1, c);
    for (int c = 0; c < 11; ++c) Clear(0, c);
    board->allSingleBubbles[0][5] = board->GetBubbleFromPool();
    board->allSingleBubbles[0][5]->SetBubbleTypeArray({BubbleType::blue});
    board->allSingleBubbles[0][5]->SetLocation(0, 5);
    board->allSingleBubbles[0][5]->detectNum = 0;
    Clear(1, 5);
    LandAndResolve(1, 5);  // bursts itself, (0,5), (1,6), (2,5), (2,6); the rest of row 2 falls
    EXPECT_TRUE(shooter->isLastBubbleBoom);
    EXPECT_EQ(score->score, 88 + 9 * 110);
    EXPECT_TRUE(board->isAllCleared);
}

TEST_F(Elimination, TheFourthEmptyShotPushesALineInAfterAFifthOfASecond) {
    Start(Row('1') + Row('2'), "3", "1111111111");  // blue stays on the board: the shots stay blue
    const int shots[][2] = {{2, 0}, {2, 4}, {2, 8}};
    for (auto [r, c] : shots) LandAndResolve(r, c);
    EXPECT_EQ(board->lifeNum, 1);
    ASSERT_TRUE(shooter->FireIntoCell(2, 10));
    for (int i = 0; i < 30 && board->lifeNum == 1; ++i) Frames(1);
    EXPECT_EQ(board->lifeNum, 4);  // shown as four at once
    EXPECT_EQ(board->lifeDotImgArray[3]->sprite, "life_on");
    EXPECT_TRUE(shooter->isShotting);  // aiming stays locked until the line is in
    EXPECT_EQ(board->generateLineCount, 0);
    Frames(12);
    EXPECT_EQ(board->generateLineCount, 1);
    EXPECT_FALSE(shooter->isShotting);
    EXPECT_EQ(board->gameVideo.actions.size(), 4u);
    for (const auto& a : board->gameVideo.actions) EXPECT_EQ(a[3], 0);
    // The shots moved down with the board: (2,0) is now (3,0).
    ASSERT_NE(At(3, 0), nullptr);
    EXPECT_EQ(At(3, 0)->typeArray, (BubbleTypeArray{BubbleType::blue}));
}

}  // namespace
}  // namespace zintra::test
