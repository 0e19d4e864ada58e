#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "src/round/board/seed_validation.h"
#include "tests/src/round/round_fixture.h"

namespace zintra::test {
namespace {

using Generation = RoundFixture;

std::vector<int> Kinds(const BubbleSystem& b, int row) {
    std::vector<int> out;
    for (SingleBubble* s : b.allSingleBubbles[row]) {
        int v = 0;
        for (BubbleType t : s->typeArray) v = v * 1000 + ToInt(t) + 1;  // {a} → a+1, {a,b} → (a+1)*1000+b+1
        out.push_back(v);
    }
    return out;
}

TEST_F(Generation, StartLinesFromTheStageSeed) {
    Start(Row('1') + Row('2'), "12345", "1111", 5, false);
    EXPECT_FALSE(board->isGeneratePositionChange);  // flipped twice
    EXPECT_EQ(Kinds(*board, 0), std::vector<int>(11, 1));
    EXPECT_EQ(Kinds(*board, 1), std::vector<int>(11, 2));
    EXPECT_EQ(At(0, 0)->GetAnchoredPosition().x, -475.0f);  // row 0 right-set
    EXPECT_EQ(At(1, 0)->GetAnchoredPosition().x, -525.0f);  // lowest row left-set
    EXPECT_EQ(At(1, 4)->location, (BubbleLocation{1, 4}));
    EXPECT_EQ(board->At(2, 0), nullptr);

    Start("01" + std::string(10, '1'), "12345", "1111", 5, false);
    EXPECT_EQ(At(0, 0)->typeArray, (BubbleTypeArray{BubbleType::rainbow}));
    EXPECT_EQ(At(0, 10)->typeArray, (BubbleTypeArray{BubbleType::blue}));
    EXPECT_EQ(board->At(1, 0), nullptr);
}

// The start lines read the board's own code map as it stands when the round starts.
TEST_F(Generation, StartLinesFollowTheBoardsCodeMapAtEachStart) {
    board->translateBubbleTypeDic["1"] = {BubbleType::green};
    board->translateBubbleTypeDic.erase("2");
    Start(Row('1') + "2" + std::string(10, '1'), "12345", "1111", 5, false);
    EXPECT_EQ(Kinds(*board, 0), std::vector<int>(11, 2));
    const std::vector<int> second = Kinds(*board, 1);  // "2" is unknown: that bubble keeps its kind
    EXPECT_EQ(std::vector<int>(second.begin() + 1, second.end()), std::vector<int>(10, 2));
    board->SetTranslateBubbleArrayDic();
    Start(Row('1'), "12345", "1111", 5, false);
    EXPECT_EQ(Kinds(*board, 0), std::vector<int>(11, 1));
}

TEST_F(Generation, PushedLinesReadThePrepareSeedCyclically) {
    Start(Row('1') + Row('2'), "12", "1111", 5, false);
    board->GenerateSingleLine_Server();
    EXPECT_EQ(Kinds(*board, 0), (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1}));
    EXPECT_EQ(Kinds(*board, 1), std::vector<int>(11, 1));  // old rows moved down
    EXPECT_EQ(At(1, 3)->location, (BubbleLocation{1, 3}));
    EXPECT_EQ(board->seed_prepare_Index, 1);
    board->GenerateSingleLine_Server();
    EXPECT_EQ(Kinds(*board, 0)[0], 2);  // 11 codes a line: the next one starts with green
    EXPECT_EQ(board->generateLineCount, 2);
    EXPECT_EQ(CountSounds("19"), 2);
    // Old rows keep their alignment on screen when a line comes in.
    EXPECT_EQ(At(3, 0)->GetAnchoredPosition().x, -525.0f);
}

TEST_F(Generation, TwoCharacterCodesCountAsOneCellAndShiftK) {
    // "01" then "3": k after the rainbow read is 1 (2 chars, 1 offset), after "3" it wraps to 0.
    Start(Row('1'), "013", "1111", 5, false);
    board->GenerateSingleLine_Server();
    EXPECT_EQ(At(0, 0)->typeArray, (BubbleTypeArray{BubbleType::rainbow}));
    // Pink (code 3) is not on the board: replaced by L[(2 + k) mod 1] = blue.
    EXPECT_EQ(At(0, 1)->typeArray, (BubbleTypeArray{BubbleType::blue}));
    EXPECT_EQ(board->seed_prepare_Index, 2);
    EXPECT_EQ(board->seed_prepare_Index_Offset, 1);
}

// Colour replacement of a pushed-in code, driven through a real push: the board's colours give
// L, the prepare seed's read position gives k.
TEST_F(Generation, PushedInColoursAreReplacedByPresentOnes) {
    struct Case {
        std::string stageRow;  // the colours on the board
        std::string prepare;
        int cell;              // the cell of the pushed line that is checked
        BubbleTypeArray expect;
    } cases[] = {
        // L = {1, 4}: blue (t = 0) read at k = 0 → L[0].
        {"25252525252", "1", 0, {BubbleType::green}},
        // L = {1, 4}, t = 0, k = 3 → L[1] = colour 4.
        {"25252525252", "1113", 2, {BubbleType::red}},
        {"25252525252", "1113", 1, {BubbleType::green}},
        // n = 1: a half-and-half code becomes a whole bubble of the one colour left.
        {"22222222222", "A", 0, {BubbleType::green}},
        // Only blue of {blue, green} present: green → L[(1 + 0) mod 2] = purple.
        {"14141414141", "A", 0, {BubbleType::blue, BubbleType::purple}},
        // Neither of {green, purple} present, L = {0, 2, 5}, k = 2: i0 = 0, i1 = 5 mod 2 = 1 → 2.
        {"13613613613", "1K1", 1, {BubbleType::blue, BubbleType::yellow}},
        // Both present: both stay. Rainbow stays.
        {"12121212121", "A", 0, {BubbleType::blue, BubbleType::green}},
        {"11111111111", "01", 0, {BubbleType::rainbow}},
    };
    for (const Case& k : cases) {
        Start(k.stageRow, k.prepare, "1111", 7, false);
        board->GenerateSingleLine_Server();
        EXPECT_EQ(At(0, k.cell)->typeArray, k.expect) << k.stageRow << " " << k.prepare << " cell " << k.cell;
    }
}

TEST_F(Generation, APushOnAnEmptyBoardKeepsTheSeedColours) {
    Start("", "3", "1111", 5, false);
    board->GenerateSingleLine_Server();  // nothing to adjust to: no division by an empty list
    EXPECT_EQ(At(0, 0)->typeArray, (BubbleTypeArray{BubbleType::pink}));
}

TEST_F(Generation, BulletNumbersAcrossShotsSwapsAndWraps) {
    Start(Row('1'), "12345", "111", 5);
    EXPECT_EQ(board->bulletIndex_1, 0);
    EXPECT_EQ(board->bulletIndex_2, 1);
    EXPECT_EQ(board->bulletIndex_Max, 1);
    board->GenerateShotSingleBubble();  // third code read: the seed wraps
    EXPECT_EQ(board->bulletIndex_S, 0);
    EXPECT_EQ(board->bulletIndex_1, 1);
    EXPECT_EQ(board->bulletIndex_2, 2);
    EXPECT_EQ(board->seed_bullet_Index, 0);
    board->GenerateShotSingleBubble();  // read position 0: the next number starts a new block
    EXPECT_EQ(board->bulletIndex_S, 1);
    EXPECT_EQ(board->bulletIndex_2, 10000);
    board->GenerateShotSingleBubble();
    EXPECT_EQ(board->bulletIndex_S, 2);
    EXPECT_EQ(board->bulletIndex_2, 10001);
    board->GenerateShotSingleBubble();
    board->GenerateShotSingleBubble();
    EXPECT_EQ(board->bulletIndex_1, 10002);
    EXPECT_EQ(board->bulletIndex_S, 1);  // bullet 10001, written mod 10000
}

TEST_F(Generation, ASwapBeforeTheFirstShotChangesWhichNumberFlies) {
    Start(Row('1'), "12345", "11111", 5);
    shooter->SwapSlots();
    board->GenerateShotSingleBubble();
    EXPECT_EQ(board->bulletIndex_S, 1);
    EXPECT_EQ(board->bulletIndex_1, 0);
    EXPECT_EQ(board->bulletIndex_2, 2);
    board->GenerateShotSingleBubble();
    EXPECT_EQ(board->bulletIndex_S, 0);
    EXPECT_EQ(board->bulletIndex_2, 3);
}

TEST_F(Generation, ShooterSlotsFollowTheBulletSeedAndLeavingColours) {
    // Slots are drawn as the seed says, then fixed when their colour is not on the board.
    Start(Row('2'), "12345", "2A01", 5);
    EXPECT_EQ(shooter->startShotSingleBubble->typeArray, (BubbleTypeArray{BubbleType::green}));
    // "A" = {blue, green}: a slot takes its first colour, blue, which is not on the board:
    // L = {1}, blue → L[(0 + 1 + 1) mod 1] = green.
    EXPECT_EQ(shooter->changeShotSingleBubble->typeArray, (BubbleTypeArray{BubbleType::green}));
    SingleBubble* flying = board->GenerateShotSingleBubble();
    EXPECT_EQ(flying->typeArray, (BubbleTypeArray{BubbleType::green}));
    // Rainbow from the seed enters the change slot and is never replaced.
    EXPECT_EQ(shooter->changeShotSingleBubble->typeArray, (BubbleTypeArray{BubbleType::rainbow}));
    board->ReturnBubbleToPool(flying);
}

TEST_F(Generation, ColourCheckJudgesBothSlotsBeforeChangingEither) {
    Start("14141414141", "12345", "1111", 5);
    shooter->SetStartShotSingleBubbleType(BubbleType::pink);    // 2: absent
    shooter->SetChangeBubbleType(BubbleType::yellow);           // 5: absent
    board->bulletIndex_1 = 10003;
    board->bulletIndex_2 = 4;
    shooter->isShotting = true;
    board->LastTypeDetect();
    // L = {0, 3}: start → L[(2 + 3 + 1) mod 2] = L[0]; change → L[(5 + 4 + 1) mod 2] = L[0].
    EXPECT_EQ(shooter->GetStartShotSingleBubbleType(), BubbleType::blue);
    EXPECT_EQ(shooter->changeShotSingleBubble->firstType(), BubbleType::blue);
    EXPECT_FALSE(shooter->isShotting);
    shooter->SetStartShotSingleBubbleType(BubbleType::boom);
    board->LastTypeDetect();
    EXPECT_EQ(shooter->GetStartShotSingleBubbleType(), BubbleType::boom);
}

// A slot colour counts as on the board wherever it stands, also as the second half of a pair
// low on the board; a slot whose colour is on the board is kept while the other is replaced.
TEST_F(Generation, ColourCheckFindsAColourInAnyHalfOfAnyBubble) {
    using B = BubbleType;
    // Row 0 blue, row 1 starts with "B" = {blue, pink}: L = {0, 2}.
    Start(Row('1') + "B" + std::string(10, '1'), "12345", "1111", 5);
    struct Case {
        B start, change;
        B startAfter, changeAfter;
    } cases[] = {
        {B::pink, B::blue, B::pink, B::blue},     // both on the board: nothing changes
        {B::pink, B::red, B::pink, B::pink},      // red → L[(4 + 4 + 1) mod 2] = L[1] = pink
        {B::green, B::pink, B::pink, B::pink},    // green → L[(1 + 3 + 1) mod 2] = L[1] = pink
        {B::yellow, B::green, B::pink, B::blue},  // yellow → L[(5 + 4) mod 2]; green → L[(1 + 5) mod 2]
        {B::err, B::blue, B::err, B::blue},       // no colour: not fine, and nothing to replace it by
        {B::rainbow, B::boom, B::rainbow, B::boom},
    };
    for (const Case& k : cases) {
        board->bulletIndex_1 = 3;
        board->bulletIndex_2 = 4;
        shooter->SetStartShotSingleBubbleType(k.start);
        shooter->SetChangeBubbleType(k.change);
        board->LastTypeDetect();
        EXPECT_EQ(shooter->GetStartShotSingleBubbleType(), k.startAfter) << ToInt(k.start) << "/" << ToInt(k.change);
        EXPECT_EQ(shooter->changeShotSingleBubble->firstType(), k.changeAfter) << ToInt(k.start) << "/" << ToInt(k.change);
    }
}

TEST(SeedValidation, RefusesWhatTheRulesCannotRead) {
    const std::string row = std::string(11, '1');
    struct Case {
        std::string stage, prepare, bullet;
        int colors;
        std::string expect;  // empty: accepted
    } cases[] = {
        {row, "12", "123", 5, ""},
        {"", "12", "123", 5, ""},
        {row + row, "1A01", "02011", 3, ""},
        {row, "12", "123", 0, "colors seed: the colour count 0 is not from 1 to 7"},
        {row, "12", "123", 8, "colors seed: the colour count 8 is not from 1 to 7"},
        {row.substr(0, 5) + "#" + row.substr(6), "12", "123", 5, "stage seed, position 5: '#' is not a cell code"},
        {row, "12", "1230", 5, "bullet seed, position 3: ends in a lone '0'"},
        {row, "103", "123", 5, "prepare seed, position 1: '03' is not a cell code (after '0' comes '1' or '2')"},
        {row, "12", "183", 5, "bullet seed, position 1: '8' is not a cell code"},
        {row, "12", "1G3", 5, "bullet seed, position 1: 'G' is not a cell code"},
        {row + "11", "12", "123", 5, "stage seed, position 11: holds 13 cell codes, not a whole number of 11-cell rows"},
        {row, "1021", "123", 5, "prepare seed, position 1: holds a bomb code '02'"},
        {row, "0102", "123", 5, "prepare seed, position 2: holds a bomb code '02'"},
        {row, "012", "123", 5, ""},  // the '2' after "01" is a colour, not part of a bomb code
        {row, "01E", "123", 5, "prepare seed, position 2: 'E' holds colour 5, but the round has only 5 colours"},
        {row, "", "123", 5, "prepare seed: is empty; pushed-in lines need at least one code"},
        {row, "12", "101", 5, "bullet seed: holds 2 codes; a round needs at least 3"},
        {row, "12", "126", 5, "bullet seed, position 2: '6' holds colour 5, but the round has only 5 colours"},
        {"E" + row.substr(1), "12", "123", 5, "stage seed, position 0: 'E' holds colour 5, but the round has only 5 colours"},
        // A colour is judged last: after every seed reads and has its shape, then stage, prepare,
        // bullet, and within a seed its first code with a missing colour.
        {"E" + row.substr(1), "12", "1#3", 5, "bullet seed, position 1: '#' is not a cell code"},
        {"E" + row.substr(1), "12", "101", 5, "bullet seed: holds 2 codes; a round needs at least 3"},
        {row, "6", "126", 5, "prepare seed, position 0: '6' holds colour 5, but the round has only 5 colours"},
        {row, "12", "176", 5, "bullet seed, position 1: '7' holds colour 6, but the round has only 5 colours"},
    };
    for (const Case& k : cases) {
        std::string error;
        EXPECT_EQ(ValidateRoundSeeds(k.stage, k.prepare, k.bullet, k.colors, 15, error), k.expect.empty());
        EXPECT_EQ(error, k.expect) << k.stage << " / " << k.prepare << " / " << k.bullet;
    }
    // Eleven two-character codes: the row count read from the length would be wrong.
    std::string twoChar;
    for (int i = 0; i < 11; ++i) twoChar += "01";
    std::string error;
    ASSERT_FALSE(ValidateRoundSeeds(twoChar + std::string(11 * 10, '1'), "12", "123", 5, 15, error));
    EXPECT_NE(error.find("11 or more two-character codes"), std::string::npos) << error;
    // Rows: up to the board's row count.
    error.clear();
    EXPECT_TRUE(ValidateRoundSeeds(std::string(11 * 15, '1'), "1", "111", 5, 15, error)) << error;
    ASSERT_FALSE(ValidateRoundSeeds(std::string(11 * 16, '1'), "1", "111", 5, 15, error));
    EXPECT_EQ(error, "stage seed, position 165: holds 16 rows, more than the board's 15");
}

TEST_F(Generation, ARefusedRoundChangesNothingAndWritesNoRecord) {
    std::vector<std::string> errors;
    engine::SetLogSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error) errors.emplace_back(text);
    });
    EXPECT_FALSE(board->StartGame(Row('1'), "12", "12", 5));
    engine::SetLogSink({});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "StartGame refused: bullet seed: holds 2 codes; a round needs at least 3");
    EXPECT_TRUE(board->isGameOver);
    EXPECT_FALSE(engine::Prefs().HasKey("gameVideo"));
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(board->At(0, 0), nullptr);
}

}  // namespace
}  // namespace zintra::test
