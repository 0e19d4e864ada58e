/*
 * Gives each bubble kind the text that KindKey joins into map keys.
 */
#include "src/round/board/bubble_type.h"

namespace zintra {

std::string BubbleTypeName(BubbleType t) {
    switch (t) {
        case BubbleType::err: return "err";
        case BubbleType::blue: return "blue";
        case BubbleType::green: return "green";
        case BubbleType::pink: return "pink";
        case BubbleType::purple: return "purple";
        case BubbleType::red: return "red";
        case BubbleType::yellow: return "yellow";
        case BubbleType::rainbow: return "rainbow";
        case BubbleType::boom: return "boom";
    }
    // A value without an enumerator becomes its number, so the seventh colour, 6, gives "6".
    return std::to_string(ToInt(t));
}

}  // namespace zintra
