#pragma once
// The cell codes in which seeds and the board string write one cell: "1" to "7" for the colours,
// "01" rainbow, "02" bomb, one character per half-and-half pair, "8" for an empty board cell.
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

#include "src/round/board/bubble_type.h"

namespace zintra {

using TranslateBubbleTypeDic = std::unordered_map<std::string, BubbleTypeArray>;
using TranslateBubbleTypeStrDic = std::unordered_map<std::string, std::string>;

// The character of the half-and-half pair {a, b} (a, b from 0 to 6): k = 8a + b gives "9" for 0,
// A..Z for 1..26, a..z for 27..52, "-" for 53 and "." for 54.
char HalfCode(int a, int b);

// Both maps: code → kind and kind key (type names joined) → code.
void BuildCellCodeMaps(TranslateBubbleTypeDic& codeToKind, TranslateBubbleTypeStrDic& keyToCode);

// The key of a kind in the reverse map: the type names in array order, without separator.
std::string KindKey(const BubbleTypeArray& kind);

// The shared, read-only code → kind map (the same content every board builds).
const TranslateBubbleTypeDic& CellCodeTable();

// A code map indexed by character, for the codes a seed can hold: one character, or '0' and one
// more. A key of another shape is never read from a seed, so the index leaves it out.
struct CellCodeIndex {
    std::array<const BubbleTypeArray*, 256> single{};
    std::array<const BubbleTypeArray*, 256> zeroLed{};

    // The kind of `code` in the map, or null when the map has no such code: the same answer as a
    // search of the map.
    const BubbleTypeArray* Find(std::string_view code) const {
        if (code.size() == 1) return single[static_cast<unsigned char>(code[0])];
        if (code.size() == 2 && code[0] == '0') return zeroLed[static_cast<unsigned char>(code[1])];
        return nullptr;
    }
};
// Points into `map`, which must outlive the index and stay as it is meanwhile.
CellCodeIndex IndexCellCodes(const TranslateBubbleTypeDic& map);
// The shared map's index.
const CellCodeIndex& CellCodes();
inline const BubbleTypeArray* FindCellCode(std::string_view code) { return CellCodes().Find(code); }

}  // namespace zintra
