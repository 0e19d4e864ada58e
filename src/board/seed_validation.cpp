/*
 * Checks a round's seeds and returns the first problem found, or nothing when they pass.
 * ValidateRoundSeeds cuts the three seeds into cell codes with SplitSeedCodes, then tests row
 * shape, limits and colours on the code lists. Those later checks rely on the split having
 * succeeded: they look codes up without testing for unknown ones, and turn a code index back into
 * a character position by adding up code lengths.
 */
#include "src/board/seed_validation.h"

#include "src/board/cell_codes.h"

namespace zintra {

std::string SeedProblem::Message() const {
    // Positions count from 0; a negative one marks a problem with no single place in the seed and
    // is left out of the text.
    std::string m = seed + " seed";
    if (position >= 0) m += ", position " + std::to_string(position);
    return m + ": " + problem;
}

std::optional<SeedProblem> SplitSeedCodes(const std::string& seedName, const std::string& seed,
                                          std::vector<std::string>& codes) {
    const auto& table = CellCodeTable();
    codes.clear();
    for (std::size_t i = 0; i < seed.size(); ++i) {
        int pos = static_cast<int>(i);
        // A '0' opens a two-character code, while other characters stand alone: "1023" splits into
        // "1", "02" and "3".
        if (seed[i] == '0') {
            if (i + 1 >= seed.size()) return SeedProblem{seedName, pos, "ends in a lone '0'"};
            std::string code = seed.substr(i, 2);
            if (!table.contains(code))
                return SeedProblem{seedName, pos, "'" + code + "' is not a cell code (after '0' comes '1' or '2')"};
            codes.push_back(code);
            ++i;
            continue;
        }
        std::string code(1, seed[i]);
        if (!table.contains(code)) {
            // Through unsigned char a byte such as 0xC3 is shown as 195, not as a negative number.
            // A space is shown by number too, since it would be hard to see between quotes.
            unsigned char ch = static_cast<unsigned char>(seed[i]);
            std::string shown = (ch >= 0x21 && ch < 0x7F) ? "'" + code + "'" : "byte " + std::to_string(ch);
            return SeedProblem{seedName, pos, shown + " is not a cell code"};
        }
        codes.push_back(code);
    }
    return std::nullopt;
}

namespace {

// Position of the code with index `codeIndex` in the seed.
int PositionOf(const std::vector<std::string>& codes, std::size_t codeIndex) {
    // Codes are one or two characters long, so index and position drift apart: in "1", "02", "3"
    // the code with index 2 starts at position 3.
    int pos = 0;
    for (std::size_t i = 0; i < codeIndex; ++i) pos += static_cast<int>(codes[i].size());
    return pos;
}

std::optional<SeedProblem> CheckColors(const std::string& seedName, const std::vector<std::string>& codes,
                                       int colorCount) {
    // The table's at() throws on an unknown code, so the codes must come from a successful split.
    // Colours are numbered from 0: with 5 colours, 4 passes and 5 is refused.
    const auto& table = CellCodeTable();
    for (std::size_t i = 0; i < codes.size(); ++i)
        for (BubbleType t : table.at(codes[i]))
            if (IsColor(t) && ToInt(t) >= colorCount)
                return SeedProblem{seedName, PositionOf(codes, i),
                                   "'" + codes[i] + "' holds colour " + std::to_string(ToInt(t)) +
                                       ", but the round has only " + std::to_string(colorCount) + " colours"};
    return std::nullopt;
}

}  // namespace

std::optional<SeedProblem> ValidateRoundSeeds(const std::string& stage, const std::string& prepare,
                                              const std::string& bullet, int colorCount, int maxRowCount) {
    if (colorCount < 1 || colorCount > 7)
        return SeedProblem{"colors", -1, "the colour count " + std::to_string(colorCount) + " is not from 1 to 7"};

    std::vector<std::string> stageCodes, prepareCodes, bulletCodes;
    if (auto p = SplitSeedCodes("stage", stage, stageCodes)) return p;
    if (auto p = SplitSeedCodes("prepare", prepare, prepareCodes)) return p;
    if (auto p = SplitSeedCodes("bullet", bullet, bulletCodes)) return p;

    // Rows are counted from the length, so the codes must fill exactly length / 11 rows.
    std::size_t rows = stage.size() / 11;
    // Two-character codes add length without adding cells. With 10 of them, 22 codes take 32
    // characters, still 2 rows; with 11 they take 33, which would count as 3 rows, so the seed is
    // refused.
    if (stageCodes.size() != rows * 11) {
        std::size_t complete = stageCodes.size() / 11;
        // The start of the incomplete row: 25 codes make 2 complete rows, so this is the position
        // of code 22.
        int pos = PositionOf(stageCodes, complete * 11);
        if (stageCodes.size() % 11 != 0)
            return SeedProblem{"stage", pos,
                               "holds " + std::to_string(stageCodes.size()) +
                                   " cell codes, not a whole number of 11-cell rows"};
        return SeedProblem{"stage", -1,
                           "holds 11 or more two-character codes; its " + std::to_string(complete) +
                               " rows cannot be counted from its length"};
    }
    if (static_cast<int>(rows) > maxRowCount)
        return SeedProblem{"stage", PositionOf(stageCodes, static_cast<std::size_t>(maxRowCount) * 11),
                           "holds " + std::to_string(rows) + " rows, more than the board's " +
                               std::to_string(maxRowCount)};
    if (prepareCodes.empty()) return SeedProblem{"prepare", -1, "is empty; pushed-in lines need at least one code"};
    for (std::size_t i = 0; i < prepareCodes.size(); ++i)
        if (prepareCodes[i] == "02")
            return SeedProblem{"prepare", PositionOf(prepareCodes, i), "holds a bomb code '02'"};
    if (bulletCodes.size() < 3)
        return SeedProblem{"bullet", -1,
                           "holds " + std::to_string(bulletCodes.size()) + " codes; a round needs at least 3"};
    if (auto p = CheckColors("stage", stageCodes, colorCount)) return p;
    if (auto p = CheckColors("prepare", prepareCodes, colorCount)) return p;
    if (auto p = CheckColors("bullet", bulletCodes, colorCount)) return p;
    return std::nullopt;
}

}  // namespace zintra
