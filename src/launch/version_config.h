#pragma once
// The version configuration "version_config.bytes": one line "build|server|app|channel" (build
// number, server protocol version, application version "X.Y.Z", channel name).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zintra {

struct VersionConfig {
    std::int32_t build = 1;
    std::int32_t server = 1;
    std::string app = "0.0.0";
    std::string channel = "DevelopTest";

    // Null for a text that is not such a line: fewer than four fields, or a build or server
    // field that is not a whole decimal number. Surrounding blanks and "\r" are ignored; fields
    // beyond the fourth are too.
    static std::optional<VersionConfig> Parse(std::string_view text);
    std::string ToText() const;

    bool operator==(const VersionConfig&) const = default;
};

}  // namespace zintra
