#include "src/replay/replay_file.h"

#include <nlohmann/json.hpp>

#include "engine/core/input_file.h"

namespace zintra {

bool LoadReplayFile(const std::string& path, ReplayRecord& out, std::string& error) {
    // Read no more than a record may hold, so a huge file costs nothing; only a regular file.
    const std::optional<std::string> text = engine::ReadInputFile(path, kMaxRecordBytes, error);
    if (!text) return false;
    return ReadReplayText(*text, out, error);
}

std::string RecordIdProblem(const nlohmann::json& record) {
    const auto it = record.find("id");
    if (it == record.end() || it->is_number_integer() ||
        (it->is_string() && it->get_ref<const std::string&>().size() <= kMaxRecordIdBytes))
        return {};
    return "id must be a whole number or a text of at most " + std::to_string(kMaxRecordIdBytes) + " bytes";
}

bool ReadReplayText(const std::string& text, ReplayRecord& out, std::string& error) {
    std::string problem;
    if (!ParseReplayFile(text, out, problem) ||
        !(problem = RecordIdProblem(nlohmann::json::parse(text, nullptr, false))).empty()) {
        error = "malformed file: " + problem;
        return false;
    }
    return CheckRoundSeeds(out.setup, error);
}

}  // namespace zintra
