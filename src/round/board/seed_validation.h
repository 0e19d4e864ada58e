#pragma once
// Checks the three seeds of a round before the board reads them. The generation rules read the
// seeds without bounds, so anything they cannot read exactly is refused here with a message that
// names the seed, the character position and the problem.
#include <optional>
#include <string>
#include <vector>

namespace zintra {

struct SeedProblem {
    std::string seed;      // "stage", "prepare", "bullet" or "colors"
    int position = -1;     // character index in that seed; -1 when the seed as a whole is wrong
    std::string problem;

    std::string Message() const;
};

// The first problem of a round's seeds, or none when a round can start from them.
std::optional<SeedProblem> ValidateRoundSeeds(const std::string& stage, const std::string& prepare,
                                              const std::string& bullet, int colorCount, int maxRowCount);

}  // namespace zintra
