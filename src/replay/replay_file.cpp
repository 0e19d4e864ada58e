#include "src/replay/replay_file.h"

#include <fstream>

#include "src/board/seed_validation.h"

namespace zintra {

std::optional<std::string> LoadReplayFile(const std::string& path, ReplayRecord& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return "cannot read the file";
    // Read no more than a record may hold, so a huge file costs nothing.
    std::string text(kMaxRecordBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return ReadReplayText(text, out);
}

std::optional<std::string> ReadReplayText(const std::string& text, ReplayRecord& out) {
    if (auto problem = ParseReplayFile(text, out)) return "malformed file: " + *problem;
    const RoundSetup& s = out.setup;
    if (auto problem = ValidateRoundSeeds(s.stage, s.prepare, s.bullet, s.colors, s.settings.maxRowCount))
        return "malformed seeds: " + problem->Message();
    return std::nullopt;
}

}  // namespace zintra
