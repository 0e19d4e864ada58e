#pragma once
// One bubble object, wherever it is: on the board, in flight, or in a shooter slot. The object is
// a UI element under the board's containers; its two images show the kind, `allThingsObj` is the
// body that the burst scales, `trailObj` the trail shown in flight.
#include <array>

#include "engine/core/component.h"
#include "engine/base/math.h"
#include "src/round/board/bubble_type.h"
#include "src/round/scene/round_context.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace zintra {

class RoundImage;

// Where a kind's picture stands in the board's sprite list: colours 0 to 5 at their own value,
// rainbow at 6, bomb at 7 (the list's first eight entries, which content relies on), and the
// seventh colour (6) after them at 8. -1 for a value that has no picture.
inline constexpr int kRainbowSpriteIndex = 6;
inline constexpr int kBoomSpriteIndex = 7;
inline constexpr int kSeventhColourSpriteIndex = 8;
constexpr int BubbleSpriteIndex(BubbleType t) {
    if (t == BubbleType::rainbow) return kRainbowSpriteIndex;
    if (t == BubbleType::boom) return kBoomSpriteIndex;
    const int v = ToInt(t);
    if (v >= 0 && v < kRainbowSpriteIndex) return v;
    return v == 6 ? kSeventhColourSpriteIndex : -1;
}

class SingleBubble : public engine::Component {
public:
    RoundLink round;  // the round it belongs to (see round_context.h)
    BubbleTypeArray typeArray;
    RoundImage* img_left = nullptr;
    RoundImage* img_right = nullptr;
    engine::SceneObject* trailObj = nullptr;
    engine::SceneObject* allThingsObj = nullptr;
    int detectNum = 0;              // 0: not visited; -1: visited or claimed by a board search
    std::array<int, 2> location{};  // {row, column}; stale while in flight or in a slot

    engine::Transform& bubbleRect() const;

    // Stores a copy of the kind (two colours in ascending order) and refreshes the pictures.
    void SetBubbleTypeArray(const BubbleTypeArray& theTypeNums);
    void SetColor();
    void SetAnchoredPosition(engine::Vec2 thePos);
    engine::Vec2 GetAnchoredPosition() const;
    void SetLocation(int index_row, int index_line);
    std::array<int, 2>& GetLocation() { return location; }
    // Starts the burst animation; `theBubbleScore` is shown as the flying score at its end.
    void BoobleBoom(int theBubbleScore);

    BubbleType firstType() const { return typeArray.empty() ? BubbleType::err : typeArray.front(); }

    // A new bubble object under `parent` built like `templateBubble` (its images, body, trail and
    // collider), inactive parts included. The board's pool calls it when the pool is empty.
    static SingleBubble* CloneUnder(const SingleBubble& templateBubble, engine::SceneObject* parent);
    // The standard bubble object: images "ImgLeft"/"ImgRight" under the body "AllThings", the
    // trail "Trail" (hidden), and, with `withCollider`, a circle collider of radius 50 on the
    // "Bubble" layer.
    static SingleBubble* Create(engine::SceneObject* parent, const char* name, bool withCollider);

private:
    engine::Task BoobleBoomAnimation(int theBubbleScore);
};

}  // namespace zintra
