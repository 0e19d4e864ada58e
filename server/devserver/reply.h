#pragma once
// One answer of the stand-in servers before faults are applied: what the routes produce, what the
// replay guard keeps for a repeated call, and what DevServer::Write sends.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zintra::dev {

struct Reply {
    std::string service, path;
    int status = 200;
    int32_t code = 0;
    std::string body;
    std::string type = "application/json";
    std::optional<std::filesystem::path> file;
    std::vector<std::pair<std::string, std::string>> headers;  // extra response headers
};

}  // namespace zintra::dev
