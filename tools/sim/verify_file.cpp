#include "tools/sim/verify_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace zintra::sim {

nlohmann::ordered_json VerifyRecord(const nlohmann::ordered_json& scenario, const nlohmann::ordered_json& report) {
    nlohmann::ordered_json record;
    for (const char* member : {"seeds", "colors", "settings", "scene", "lifeNum"}) {
        if (scenario.contains(member)) record[member] = scenario[member];
    }
    record["gameVideo"] = report.value("gameVideo", std::string());
    return record;
}

bool WriteVerifyFile(const nlohmann::ordered_json& record, const std::string& path, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << record.dump() << '\n';
    out.close();
    if (!out) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace zintra::sim
