// Which picture each bubble shows. Every colour has its own, never the rainbow's or the bomb's:
// on a cash-prize board a player must not take a plain colour for a special bubble.
#include <gtest/gtest.h>

#include "src/round/board/single_bubble.h"
#include "src/round/art/round_art.h"
#include "src/round/scene/round_ui.h"
#include "src/round/shooter/shotting_line.h"
#include "tests/src/round/round_fixture.h"

namespace zintra::test {
namespace {

constexpr BubbleType kSeventh = ToBubbleType(6);

class BubblePictures : public RoundFixture {};

TEST_F(BubblePictures, EveryColourShowsItsOwnPictureWholeAndInEitherHalf) {
    Start(Row('7') + Row('1'), "77777", "7777777777", 7);
    SingleBubble* b = At(0, 0);
    ASSERT_NE(b, nullptr);
    for (int colour = 0; colour < 7; ++colour) {
        SCOPED_TRACE(colour);
        const std::string picture = art::kColourSpriteNames[static_cast<std::size_t>(colour)];
        b->SetBubbleTypeArray({ToBubbleType(colour)});
        EXPECT_EQ(b->img_left->sprite, picture);
        EXPECT_EQ(b->img_left->fillAmount, 1.0f);
        EXPECT_FALSE(b->img_right->sceneObject().activeSelf());
        // Half-and-half, this colour on the left (with a colour above it) and on the right.
        if (colour < 6) {
            b->SetBubbleTypeArray({ToBubbleType(colour), kSeventh});
            EXPECT_EQ(b->img_left->sprite, picture);
            EXPECT_EQ(b->img_left->fillAmount, 0.5f);
            EXPECT_EQ(b->img_right->sprite, "bubble_teal");
            EXPECT_TRUE(b->img_right->sceneObject().activeSelf());
        }
        if (colour > 0) {
            b->SetBubbleTypeArray({BubbleType::blue, ToBubbleType(colour)});
            EXPECT_EQ(b->img_left->sprite, "bubble_blue");
            EXPECT_EQ(b->img_right->sprite, picture);
        }
    }
    b->SetBubbleTypeArray({kSeventh, kSeventh});
    EXPECT_EQ(b->img_left->sprite, "bubble_teal");
    EXPECT_EQ(b->img_right->sprite, "bubble_teal");
    // The special bubbles keep their places in the list.
    b->SetBubbleTypeArray({BubbleType::rainbow});
    EXPECT_EQ(b->img_left->sprite, art::kRainbowSpriteName);
    b->SetBubbleTypeArray({BubbleType::boom});
    EXPECT_EQ(b->img_left->sprite, art::kBombSpriteName);
    // The list's first eight entries stay where content expects them.
    ASSERT_GE(board->bubbleSpriteArray.size(), 9u);
    EXPECT_EQ(board->bubbleSpriteArray[6], "bubble_rainbow");
    EXPECT_EQ(board->bubbleSpriteArray[7], "bubble_boom");
    EXPECT_EQ(board->bubbleSpriteArray[8], "bubble_teal");
}

TEST_F(BubblePictures, TheSeventhColourOnTheBoardAndInTheShooterIsNotDrawnAsARainbow) {
    Start(Row('7') + Row('z') + Row('.'), "77777", "7777777777", 7);
    Frames(2);
    EXPECT_EQ(At(0, 0)->img_left->sprite, "bubble_teal");
    EXPECT_EQ(At(1, 0)->img_left->sprite, "bubble_red");  // "z": the seventh colour with red
    EXPECT_EQ(At(1, 0)->img_right->sprite, "bubble_teal");
    EXPECT_EQ(At(2, 0)->img_left->sprite, "bubble_teal");
    EXPECT_EQ(At(2, 0)->img_right->sprite, "bubble_teal");
    ASSERT_NE(shooter->startShotSingleBubble, nullptr);
    EXPECT_EQ(shooter->startShotSingleBubble->img_left->sprite, "bubble_teal");
}

TEST(BubbleSpriteIndex, SpecialsKeepTheirIndicesAndValuesWithoutAPictureGetNone) {
    const std::pair<BubbleType, int> cases[] = {
        {BubbleType::blue, 0}, {BubbleType::yellow, 5}, {kSeventh, 8},       {BubbleType::rainbow, 6},
        {BubbleType::boom, 7}, {ToBubbleType(7), -1},   {BubbleType::err, -1}, {ToBubbleType(150), -1},
    };
    for (const auto& [type, index] : cases) EXPECT_EQ(BubbleSpriteIndex(type), index) << ToInt(type);
}

}  // namespace
}  // namespace zintra::test
