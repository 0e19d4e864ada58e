#include "src/replay/replay_file.h"

#include "engine/core/input_file.h"
#include "src/board/seed_validation.h"

namespace zintra {

std::optional<std::string> LoadReplayFile(const std::string& path, ReplayRecord& out) {
    // Read no more than a record may hold, so a huge file costs nothing; only a regular file.
    std::string error;
    const std::optional<std::string> text = engine::ReadInputFile(path, kMaxRecordBytes, error);
    if (!text) return error;
    return ReadReplayText(*text, out);
}

std::optional<std::string> ReadReplayText(const std::string& text, ReplayRecord& out) {
    if (auto problem = ParseReplayFile(text, out)) return "malformed file: " + *problem;
    const RoundSetup& s = out.setup;
    if (auto problem = ValidateRoundSeeds(s.stage, s.prepare, s.bullet, s.colors, s.settings.maxRowCount))
        return "malformed seeds: " + problem->Message();
    return std::nullopt;
}

}  // namespace zintra
