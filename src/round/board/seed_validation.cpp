#include "src/round/board/seed_validation.h"

#include <optional>
#include <string_view>

#include "src/round/board/board_grid.h"
#include "src/round/board/bubble_type.h"
#include "src/round/board/cell_codes.h"

namespace zintra {

namespace {

struct SeedProblem {
    std::string seed;      // "stage", "prepare", "bullet" or "colors"
    int position = -1;     // character index in that seed; -1 when the seed as a whole is wrong
    std::string problem;

    std::string Message() const {
        std::string m = seed + " seed";
        if (position >= 0) m += ", position " + std::to_string(position);
        return m + ": " + problem;
    }
};

// Reads the codes of a seed in order, handing each to `onCode(position, code, kind)`, and stops
// at the first one that is not a cell code. The seeds are read in place: a round is checked
// twice on its way in, and a verifier checks many.
template <typename OnCode>
std::optional<SeedProblem> ReadCodes(const std::string& seedName, std::string_view seed, OnCode&& onCode) {
    const CellCodeIndex& codes = CellCodes();
    for (std::size_t i = 0; i < seed.size(); ++i) {
        const int pos = static_cast<int>(i);
        if (seed[i] == '0') {
            if (i + 1 >= seed.size()) return SeedProblem{seedName, pos, "ends in a lone '0'"};
            const std::string_view code = seed.substr(i, 2);
            const BubbleTypeArray* kind = codes.Find(code);
            if (!kind)
                return SeedProblem{seedName, pos,
                                   "'" + std::string(code) + "' is not a cell code (after '0' comes '1' or '2')"};
            onCode(pos, code, *kind);
            ++i;
            continue;
        }
        const std::string_view code = seed.substr(i, 1);
        const BubbleTypeArray* kind = codes.Find(code);
        if (!kind) {
            unsigned char ch = static_cast<unsigned char>(seed[i]);
            std::string shown = (ch >= 0x21 && ch < 0x7F) ? "'" + std::string(code) + "'" : "byte " + std::to_string(ch);
            return SeedProblem{seedName, pos, shown + " is not a cell code"};
        }
        onCode(pos, code, *kind);
    }
    return std::nullopt;
}

// What one reading of a seed finds: how many codes it holds, and its first code with a colour
// the round does not have.
struct SeedReading {
    std::size_t codes = 0;
    std::optional<SeedProblem> colour;
};

// Reads a seed once for both, or returns its first problem of reading.
std::optional<SeedProblem> ReadSeed(const std::string& seedName, const std::string& seed, int colorCount,
                                    SeedReading& out) {
    out = {};
    return ReadCodes(seedName, seed, [&](int pos, std::string_view code, const BubbleTypeArray& kind) {
        ++out.codes;
        if (out.colour) return;
        for (BubbleType t : kind)
            if (IsColor(t) && ToInt(t) >= colorCount) {
                out.colour = SeedProblem{seedName, pos,
                                         "'" + std::string(code) + "' holds colour " + std::to_string(ToInt(t)) +
                                             ", but the round has only " + std::to_string(colorCount) + " colours"};
                return;
            }
    });
}

// Position of the code with index `codeIndex` in a seed that reads without problem (the seed's
// length when it holds no more codes).
int PositionOf(const std::string& seed, std::size_t codeIndex) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < codeIndex && pos < seed.size(); ++n) pos += seed[pos] == '0' ? 2 : 1;
    return static_cast<int>(pos);
}

std::optional<SeedProblem> FirstProblem(const std::string& stage, const std::string& prepare, const std::string& bullet,
                                        int colorCount, int maxRowCount) {
    if (colorCount < 1 || colorCount > 7)
        return SeedProblem{"colors", -1, "the colour count " + std::to_string(colorCount) + " is not from 1 to 7"};

    // Each seed is read once; its colours are judged only after every seed has read well and
    // the shapes below are right.
    SeedReading stageRead, prepareRead, bulletRead;
    if (auto p = ReadSeed("stage", stage, colorCount, stageRead)) return p;
    if (auto p = ReadSeed("prepare", prepare, colorCount, prepareRead)) return p;
    if (auto p = ReadSeed("bullet", bullet, colorCount, bulletRead)) return p;
    const std::size_t stageCodes = stageRead.codes, prepareCodes = prepareRead.codes, bulletCodes = bulletRead.codes;

    // Rows are counted from the length, so the codes must fill exactly length / columns rows.
    constexpr std::size_t columns = kColumnCount;
    const std::string width = std::to_string(kColumnCount);
    std::size_t rows = stage.size() / columns;
    if (stageCodes != rows * columns) {
        std::size_t complete = stageCodes / columns;
        int pos = PositionOf(stage, complete * columns);
        if (stageCodes % columns != 0)
            return SeedProblem{"stage", pos,
                               "holds " + std::to_string(stageCodes) + " cell codes, not a whole number of " +
                                   width + "-cell rows"};
        return SeedProblem{"stage", -1,
                           "holds " + width + " or more two-character codes; its " + std::to_string(complete) +
                               " rows cannot be counted from its length"};
    }
    if (static_cast<int>(rows) > maxRowCount)
        return SeedProblem{"stage", PositionOf(stage, static_cast<std::size_t>(maxRowCount) * columns),
                           "holds " + std::to_string(rows) + " rows, more than the board's " +
                               std::to_string(maxRowCount)};
    if (prepareCodes == 0) return SeedProblem{"prepare", -1, "is empty; pushed-in lines need at least one code"};
    // The first bomb code, walking the codes in place: a '0' leads a two-character code.
    for (std::size_t i = 0; i < prepare.size(); ++i)
        if (prepare[i] == '0') {
            if (prepare[i + 1] == '2') return SeedProblem{"prepare", static_cast<int>(i), "holds a bomb code '02'"};
            ++i;
        }
    if (bulletCodes < 3)
        return SeedProblem{"bullet", -1, "holds " + std::to_string(bulletCodes) + " codes; a round needs at least 3"};
    if (stageRead.colour) return stageRead.colour;
    if (prepareRead.colour) return prepareRead.colour;
    return bulletRead.colour;
}

}  // namespace

bool ValidateRoundSeeds(const std::string& stage, const std::string& prepare, const std::string& bullet,
                        int colorCount, int maxRowCount, std::string& error) {
    const std::optional<SeedProblem> problem = FirstProblem(stage, prepare, bullet, colorCount, maxRowCount);
    if (problem) error = problem->Message();
    return !problem;
}

}  // namespace zintra
