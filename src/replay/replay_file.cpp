#include "src/replay/replay_file.h"

#include "engine/core/input_file.h"

namespace zintra {

bool LoadReplayFile(const std::string& path, ReplayRecord& out, std::string& error) {
    // Read no more than a record may hold, so a huge file costs nothing; only a regular file.
    const std::optional<std::string> text = engine::ReadInputFile(path, kMaxRecordBytes, error);
    if (!text) return false;
    return ReadReplayText(*text, out, error);
}

bool ReadReplayText(const std::string& text, ReplayRecord& out, std::string& error) {
    if (std::string problem; !ParseReplayFile(text, out, problem)) {
        error = "malformed file: " + problem;
        return false;
    }
    return CheckRoundSeeds(out.setup, error);
}

}  // namespace zintra
