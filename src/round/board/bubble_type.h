#pragma once
// The kinds of a bubble. Values 0 to 99 are colours, 100 and above the two special kinds; the
// values are part of the seeds and the replay record, so they never change.
#include <cstdint>
#include <string>
#include <vector>

namespace zintra {

enum class BubbleType : int32_t {
    err = -1,
    blue = 0,
    green = 1,
    pink = 2,
    purple = 3,
    red = 4,
    yellow = 5,
    // 6 is a seventh colour without a name (cell code "7").
    rainbow = 100,
    boom = 200,
};

using BubbleTypeArray = std::vector<BubbleType>;

constexpr int ToInt(BubbleType t) { return static_cast<int>(t); }
constexpr BubbleType ToBubbleType(int v) { return static_cast<BubbleType>(v); }
constexpr bool IsColor(BubbleType t) { return ToInt(t) >= 0 && ToInt(t) < 100; }

// The name used in the kind keys of the cell-code map: "blue", ..., "yellow", "6", "rainbow",
// "boom", "err"; other values are written as their number.
std::string BubbleTypeName(BubbleType t);

}  // namespace zintra
