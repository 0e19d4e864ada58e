#pragma once
// Checks the three seeds of a round before the board reads them. The generation rules read the
// seeds without bounds, so anything they cannot read exactly is refused here with a message that
// names the seed, the character position and the problem.
#include <string>

namespace zintra {

// Whether a round can start from its seeds; if not, the first problem in `error`, as
// "<seed> seed[, position N]: <problem>" ("colors" for the colour count).
bool ValidateRoundSeeds(const std::string& stage, const std::string& prepare, const std::string& bullet,
                        int colorCount, int maxRowCount, std::string& error);

}  // namespace zintra
