/*
 * Pairs cell codes with bubble kinds in both directions and indexes the codes by character.
 * BuildCellCodeMaps fills both maps, CellCodeTable keeps one shared forward map, and CellCodes
 * indexes that map on first use. The index only points into the map, so the map must stay
 * unchanged.
 */
#include "src/round/board/cell_codes.h"

namespace zintra {

char HalfCode(int a, int b) {
    // With b at most 6, the factor 8 keeps ordered pairs apart: {1, 2} gives 10, 'J', while {2, 1}
    // gives 17, 'Q'.
    int k = 8 * a + b;
    if (k == 0) return '9';
    if (k <= 26) return static_cast<char>('A' + (k - 1));
    if (k <= 52) return static_cast<char>('a' + (k - 27));
    if (k == 53) return '-';
    return '.';
}

std::string KindKey(const BubbleTypeArray& kind) {
    std::string key;
    for (BubbleType t : kind) key += BubbleTypeName(t);
    return key;
}

void BuildCellCodeMaps(TranslateBubbleTypeDic& codeToKind, TranslateBubbleTypeStrDic& keyToCode) {
    codeToKind.clear();
    keyToCode.clear();
    auto add = [&](std::string code, BubbleTypeArray kind) {
        // Must come first, since the next line moves code and kind away.
        keyToCode[KindKey(kind)] = code;
        codeToKind[std::move(code)] = std::move(kind);
    };
    for (int c = 0; c <= 6; ++c) add(std::string(1, static_cast<char>('1' + c)), {ToBubbleType(c)});
    add("01", {BubbleType::rainbow});
    add("02", {BubbleType::boom});
    for (int a = 0; a <= 6; ++a)
        for (int b = 0; b <= 6; ++b) add(std::string(1, HalfCode(a, b)), {ToBubbleType(a), ToBubbleType(b)});
}

const TranslateBubbleTypeDic& CellCodeTable() {
    static const TranslateBubbleTypeDic table = [] {
        TranslateBubbleTypeDic codes;
        TranslateBubbleTypeStrDic keys;
        BuildCellCodeMaps(codes, keys);
        return codes;
    }();
    return table;
}

CellCodeIndex IndexCellCodes(const TranslateBubbleTypeDic& map) {
    CellCodeIndex index;
    // Bound by reference, so &kind is the address of the map's own entry.
    for (const auto& [code, kind] : map) {
        if (code.size() == 1)
            index.single[static_cast<unsigned char>(code[0])] = &kind;
        else if (code.size() == 2 && code[0] == '0')
            index.zeroLed[static_cast<unsigned char>(code[1])] = &kind;
    }
    return index;
}

const CellCodeIndex& CellCodes() {
    static const CellCodeIndex index = IndexCellCodes(CellCodeTable());
    return index;
}

}  // namespace zintra
