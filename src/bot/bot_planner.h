#pragma once
// How the autoplay bot chooses a shot: it sweeps aim directions with the shooter's real trace,
// scores the cell each one lands in for both shooter slots (bubbles that would burst and drop,
// a shot that wastes a life, a landing near the out line) and picks the best, sometimes
// preferring the swap slot. Seeded: the same seed on the same board gives the same choice.
#include <cstdint>
#include <optional>

#include "engine/base/math.h"
#include "src/round/board/bubble_type.h"

namespace zintra {

class BubbleSystem;
class ShottingLine;

struct BotPlan {
    bool swap = false;        // press the swap button first, then plan again
    engine::Vec2 aimPoint;    // where to hold the pointer, in the aim space
    engine::Vec2 screen;      // the same point on screen
    int cell = -1;            // the predicted landing cell
    double value = 0.0;
};

class BotPlanner {
public:
    explicit BotPlanner(uint64_t seed = 1) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}

    // The next move on the live board, or none when no aim lands anywhere. `maySwap` is false
    // once the bot has swapped for the shot in hand, so it never swaps back and forth.
    std::optional<BotPlan> Plan(ShottingLine& shooter, const BubbleSystem& board, bool maySwap);
    // Whether Plan, allowed to swap, would swap: the same choice and the same draws, without
    // the aim that only a shot from the start slot needs.
    bool WouldSwap(ShottingLine& shooter, const BubbleSystem& board);

    // What a shot of `kind` landing in (row, column) is worth on the live board.
    static double ScoreLanding(const BubbleSystem& board, const BubbleTypeArray& kind, int row, int column);

    double Uniform();  // [0, 1)

    bool quickestAim = false;  // see AutoplaySettings::quickestAim

private:
    // Plan up to the choice of slot: the aim is the middle of its run of directions.
    std::optional<BotPlan> ChooseSlot(ShottingLine& shooter, const BubbleSystem& board, bool maySwap);

    uint64_t state_;
};

}  // namespace zintra
