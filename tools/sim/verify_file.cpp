/*
 * Joins a scenario's setup and its round's replay into one JSON object, and saves it as a file.
 */
#include "tools/sim/verify_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace zintra::sim {

nlohmann::ordered_json VerifyRecord(const std::string& scenarioText, const std::string& gameVideo) {
    // Throws on malformed text, so the text must have parsed before.
    const nlohmann::ordered_json scenario = nlohmann::ordered_json::parse(scenarioText);
    nlohmann::ordered_json record;
    for (const char* member : {"seeds", "colors", "settings", "scene", "lifeNum"}) {
        // An absent member is left out, not written as null.
        if (scenario.contains(member)) record[member] = scenario[member];
    }
    record["gameVideo"] = gameVideo;
    return record;
}

bool WriteVerifyFile(const nlohmann::ordered_json& record, const std::string& path, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << record.dump() << '\n';
    // Closing flushes the buffer, so a late write failure shows in the check below.
    out.close();
    if (!out) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace zintra::sim
