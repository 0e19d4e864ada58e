#include <gtest/gtest.h>

#include <functional>

#include "src/round/board/cell_codes.h"
#include "src/round/scene/round_ui.h"
#include "tests/src/round/round_fixture.h"

namespace zintra::test {
namespace {

using BoardModel = RoundFixture;

TEST_F(BoardModel, CellCentresInSinglePrecision) {
    struct Case {
        bool F;
        int r, c;
        float x, y;
    } cases[] = {
        {false, 0, 0, -475.0f, -50.0f}, {true, 0, 0, -525.0f, -50.0f},     {true, 1, 10, 525.0f, -136.6025390625f},
        {false, 1, 10, 475.0f, -136.6025390625f}, {false, 2, 5, 25.0f, -223.20508f}, {true, 14, 3, -225.0f, -1262.43556f},
    };
    for (const Case& k : cases) {
        board->isGeneratePositionChange = k.F;
        engine::Vec2 p = board->GetAnchoredPosition({k.r, k.c});
        EXPECT_EQ(p.x, k.x) << k.r << "," << k.c;
        EXPECT_FLOAT_EQ(p.y, k.y) << k.r << "," << k.c;
    }
    board->isGeneratePositionChange = true;
    EXPECT_EQ(board->GetAnchoredPosition({1, 10}).y, -136.6025390625f);  // bit for bit
}

TEST_F(BoardModel, NeighboursFollowTheRowAlignment) {
    board->isGeneratePositionChange = false;  // row 0 right-set, row 1 left-set
    using N = std::array<BubbleLocation, 6>;
    EXPECT_EQ(board->Neighbours(0, 4), (N{{{-1, 4}, {-1, 5}, {0, 3}, {0, 5}, {1, 4}, {1, 5}}}));
    EXPECT_EQ(board->Neighbours(1, 4), (N{{{0, 3}, {0, 4}, {1, 3}, {1, 5}, {2, 3}, {2, 4}}}));
    board->isGeneratePositionChange = true;
    EXPECT_EQ(board->Neighbours(1, 4), (N{{{0, 4}, {0, 5}, {1, 3}, {1, 5}, {2, 4}, {2, 5}}}));
}

TEST_F(BoardModel, LegalAndExistTestTheGridAndTheVisitMark) {
    Start(Row('1') + Row('2'), "12345", "1111", 5, false);
    for (auto [r, c] : std::vector<BubbleLocation>{{-1, 0}, {0, -1}, {0, 11}, {15, 0}, {2, 0}}) {
        EXPECT_FALSE(board->DetectIsLegal(r, c)) << r << "," << c;
        EXPECT_FALSE(board->DetectIsExist(r, c)) << r << "," << c;
    }
    At(1, 3)->detectNum = -1;
    EXPECT_FALSE(board->DetectIsLegal(1, 3));
    EXPECT_TRUE(board->DetectIsExist(1, 3));
    std::vector<SingleBubble*> list;
    board->AddExistSingleBubble(list, 1, 3);
    board->AddExistSingleBubble(list, 2, 3);
    EXPECT_EQ(list, std::vector<SingleBubble*>{At(1, 3)});
}

TEST(CellCodes, EveryCodeMapsToOneKindAndBack) {
    TranslateBubbleTypeDic codes;
    TranslateBubbleTypeStrDic keys;
    BuildCellCodeMaps(codes, keys);
    EXPECT_EQ(codes.size(), 7u + 2u + 49u);
    EXPECT_EQ(keys.size(), codes.size());
    for (const auto& [code, kind] : codes) EXPECT_EQ(keys.at(KindKey(kind)), code);
    struct Case {
        const char* code;
        BubbleTypeArray kind;
    } cases[] = {
        {"1", {BubbleType::blue}},          {"7", {ToBubbleType(6)}},
        {"01", {BubbleType::rainbow}},      {"02", {BubbleType::boom}},
        {"9", {BubbleType::blue, BubbleType::blue}}, {"A", {BubbleType::blue, BubbleType::green}},
        {"H", {BubbleType::green, BubbleType::blue}}, {"Z", {BubbleType::purple, BubbleType::pink}},
        {"a", {BubbleType::purple, BubbleType::purple}}, {"z", {ToBubbleType(6), BubbleType::red}},
        {"-", {ToBubbleType(6), BubbleType::yellow}}, {".", {ToBubbleType(6), ToBubbleType(6)}},
    };
    for (const Case& k : cases) EXPECT_EQ(codes.at(k.code), k.kind) << k.code;
    for (const char* unused : {"G", "O", "W", "e", "m", "u", "8", "0"}) EXPECT_FALSE(codes.contains(unused)) << unused;
    EXPECT_EQ(keys.at("bluegreen"), "A");
    EXPECT_EQ(keys.at("6"), "7");
}

// The seed readers use a per-character index of the shared map: it must answer every short text
// as a search of the map does, including texts that are not codes.
TEST(CellCodes, TheCodeIndexAnswersAsTheMap) {
    const TranslateBubbleTypeDic& table = CellCodeTable();
    auto agrees = [&](const std::string& text) {
        auto it = table.find(text);
        const BubbleTypeArray* found = FindCellCode(text);
        EXPECT_EQ(found, it == table.end() ? nullptr : &it->second) << "code of " << text.size() << " chars";
    };
    agrees("");
    for (int a = 0; a < 256; ++a) {
        agrees(std::string(1, static_cast<char>(a)));
        agrees(std::string{'0', static_cast<char>(a)});
        agrees(std::string{static_cast<char>(a), '1'});
    }
    for (const char* longer : {"011", "001", "111", "0102"}) agrees(longer);
}

TEST_F(BoardModel, KindsAreSortedAndShownWithTheirSprites) {
    Start(Row('1'), "12345", "1111", 5, false);
    SingleBubble* b = At(0, 0);
    b->SetBubbleTypeArray({BubbleType::red, BubbleType::green});
    EXPECT_EQ(b->typeArray, (BubbleTypeArray{BubbleType::green, BubbleType::red}));
    EXPECT_EQ(b->img_left->fillAmount, 0.5f);
    EXPECT_EQ(b->img_left->sprite, "bubble_green");
    EXPECT_TRUE(b->img_right->sceneObject().activeSelf());
    EXPECT_EQ(b->img_right->sprite, "bubble_red");

    b->SetBubbleTypeArray({BubbleType::pink, BubbleType::pink});
    EXPECT_EQ(b->typeArray, (BubbleTypeArray{BubbleType::pink, BubbleType::pink}));

    b->SetBubbleTypeArray({BubbleType::rainbow});
    EXPECT_EQ(b->img_left->fillAmount, 1.0f);
    EXPECT_EQ(b->img_left->sprite, "bubble_rainbow");
    EXPECT_FALSE(b->img_right->sceneObject().activeSelf());
    b->SetBubbleTypeArray({BubbleType::boom});
    EXPECT_EQ(b->img_left->sprite, "bubble_boom");

    BubbleTypeArray mine{BubbleType::yellow, BubbleType::blue};
    b->SetBubbleTypeArray(mine);
    EXPECT_EQ(mine[0], BubbleType::yellow);  // the caller's array is not kept or changed
}

TEST_F(BoardModel, BoardStringStopsAtTheFirstEmptyRowAndWritesSortedPairs) {
    Start(Row('1') + "01" + std::string(10, '2') + "P" + std::string(10, '3'), "12345", "1111", 5, false);
    EXPECT_EQ(board->allBallLocation, Row('1') + "01" + std::string(10, '2') + "B" + std::string(10, '3'));
    board->allSingleBubbles[1][4] = nullptr;  // a hole is written as 8
    board->ReturnBubbleToPool(At(1, 5));
    board->allSingleBubbles[1][5] = nullptr;
    board->SetAllBallLocation();
    EXPECT_EQ(board->allBallLocation.substr(11, 8), "01222882");
    for (int c = 0; c < 11; ++c) board->allSingleBubbles[1][c] = nullptr;
    board->SetAllBallLocation();
    EXPECT_EQ(board->allBallLocation, Row('1'));  // row 2 is not written after an empty row 1
}

// The board string as a lookup of every bubble's kind in the board's code map writes it.
std::string BoardStringByLookup(const BubbleSystem& board) {
    std::string text;
    for (int r = 0; r < board.maxRowCount; ++r) {
        std::string row;
        bool any = false;
        for (int c = 0; c < 11; ++c) {
            SingleBubble* b = board.At(r, c);
            any = any || b;
            auto it = b ? board.translateBubbleTypeStrDic.find(KindKey(b->typeArray)) : board.translateBubbleTypeStrDic.end();
            row += it != board.translateBubbleTypeStrDic.end() ? it->second : "8";
        }
        if (!any) break;
        text += row;
    }
    return text;
}

// The board string takes each kind's code from the code map as it stands at that save: odd
// kinds (unknown values, unsorted pairs, three types) and a changed map are written as a lookup
// of every bubble would write them, also where a longer code stands amid one-character ones.
TEST_F(BoardModel, BoardStringFollowsTheCodeMapAtEachSave) {
    Start(Row('1') + Row('A') + Row('3') + Row('2'), "12345", "1111", 5, false);
    auto expected = [&] { return BoardStringByLookup(*board); };
    using B = BubbleType;
    At(0, 1)->typeArray = {ToBubbleType(42)};
    At(0, 2)->typeArray = {B::green, B::blue};
    At(0, 3)->typeArray = {B::blue, B::green, B::pink};
    At(0, 4)->typeArray = {B::err};
    At(0, 5)->typeArray = {};
    At(0, 6)->typeArray = {B::rainbow};
    At(0, 7)->typeArray = {B::boom};
    At(0, 8)->typeArray = {ToBubbleType(6), ToBubbleType(6)};
    board->SetAllBallLocation();
    EXPECT_EQ(board->allBallLocation, expected());
    board->translateBubbleTypeStrDic[KindKey({B::blue})] = "<blue>";
    board->translateBubbleTypeStrDic[KindKey({B::rainbow})] = "";
    board->translateBubbleTypeStrDic.erase(KindKey({B::pink}));
    At(1, 5)->typeArray = {B::blue};  // a longer code after one-character ones, a hole after it
    board->allSingleBubbles[1][7] = nullptr;
    for (int c = 0; c < 11; ++c) board->allSingleBubbles[2][c] = nullptr;  // row 3 is not written
    board->SetAllBallLocation();
    EXPECT_EQ(board->allBallLocation, expected());
    EXPECT_EQ(board->allBallLocation.substr(0, 6), "<blue>");
    const std::string rowOne = "AAAAA<blue>A8AAA";
    ASSERT_GE(board->allBallLocation.size(), rowOne.size());
    EXPECT_EQ(board->allBallLocation.substr(board->allBallLocation.size() - rowOne.size()), rowOne);
}

// Codes of the usual kinds changed to none, one, two or more characters, or taken out of the
// map, while the string keeps its buffer from save to save: every save is the lookup's string,
// also where a long code is first met after rows already written, and when the next save is
// shorter than the last.
TEST_F(BoardModel, BoardStringOfChangedCodesForTheUsualKinds) {
    Start(Row('1') + Row('2') + Row('3') + Row('A'), "12345", "1111", 5, false);
    using B = BubbleType;
    auto& codes = board->translateBubbleTypeStrDic;
    const std::function<void()> edits[] = {
        [] {},
        [&] { codes[KindKey({B::green})] = "gg"; },
        [&] { codes[KindKey({B::pink})] = ""; },
        [&] { codes.erase(KindKey({B::blue})); },  // written as an empty cell
        [&] { codes[KindKey({B::blue, B::green})] = "<pair>"; },  // first met in the last row
        [&] { codes[KindKey({B::blue, B::green})] = "A"; },
        [&] {
            for (int c = 0; c < 11; ++c) board->allSingleBubbles[1][c] = nullptr;  // one row left
        },
    };
    for (std::size_t i = 0; i < std::size(edits); ++i) {
        edits[i]();
        board->SetAllBallLocation();
        EXPECT_EQ(board->allBallLocation, BoardStringByLookup(*board)) << "after edit " << i;
    }
    EXPECT_EQ(board->allBallLocation, Row('8'));
}

TEST_F(BoardModel, PoolReusesBubblesAndClonesWhenEmpty) {
    Start(Row('1'), "12345", "1111", 5, false);
    const std::size_t pooled = board->bubblePoolRect->childCount();
    SingleBubble* taken = board->GetBubbleFromPool();
    EXPECT_EQ(taken->sceneObject().parent(), board->bubbleParentRect);
    EXPECT_TRUE(taken->sceneObject().activeInHierarchy());
    board->ReturnBubbleToPool(taken);
    EXPECT_FALSE(taken->sceneObject().activeSelf());
    EXPECT_EQ(taken->GetAnchoredPosition(), (engine::Vec2{0, 0}));
    EXPECT_EQ(board->bubblePoolRect->childCount(), pooled + 1);
    // Restarting the round takes the pooled bubbles again instead of making new ones.
    const std::size_t objects = world->objectCount();
    Start(Row('2'), "12345", "1111", 5, false);
    EXPECT_EQ(world->objectCount(), objects);
}

TEST_F(BoardModel, ResetFlipsTheParityAndReplacesEveryBubble) {
    Start(Row('1'), "12345", "1111", 5, false);  // one row: F flipped once
    EXPECT_TRUE(board->isGeneratePositionChange);
    EXPECT_EQ(At(0, 0)->GetAnchoredPosition(), (engine::Vec2{-525, -50}));
    board->ResetAllSingleBubblePosition();
    EXPECT_FALSE(board->isGeneratePositionChange);
    EXPECT_EQ(At(0, 0)->GetAnchoredPosition(), (engine::Vec2{-475, -50}));
    board->SetGameVideoLocation({3, 7});
    EXPECT_EQ(board->shotBubbleLocation, 40);
}

}  // namespace
}  // namespace zintra::test
