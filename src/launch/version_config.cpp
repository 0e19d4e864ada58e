/*
 * Converts between the one-line version text and a VersionConfig, refusing a damaged text as a
 * whole instead of returning a partly filled record.
 */
#include "src/launch/version_config.h"

#include <charconv>
#include <vector>

namespace zintra {

namespace {

std::optional<std::int32_t> ParseInt(std::string_view field) {
    std::int32_t value = 0;
    const char* end = field.data() + field.size();
    // from_chars skips no blanks and takes no plus sign. For "12a" it stops at the "a", so ptr is
    // not end and the field is refused; a number beyond 32 bits sets ec.
    const auto [ptr, ec] = std::from_chars(field.data(), end, value);
    if (ec != std::errc() || ptr != end || field.empty()) return std::nullopt;
    return value;
}

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<VersionConfig> VersionConfig::Parse(std::string_view text) {
    std::string cleaned;
    for (char c : Trim(text))
        if (c != '\r') cleaned += c;
    // These views point into cleaned, which must stay unchanged until the last two fields are
    // copied into the result.
    std::vector<std::string_view> fields;
    std::string_view rest = cleaned;
    for (;;) {
        const auto bar = rest.find('|');
        fields.push_back(rest.substr(0, bar));
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
    if (fields.size() < 4) return std::nullopt;
    const auto build = ParseInt(fields[0]);
    const auto server = ParseInt(fields[1]);
    if (!build || !server) return std::nullopt;
    return VersionConfig{*build, *server, std::string(fields[2]), std::string(fields[3])};
}

std::string VersionConfig::ToText() const {
    return std::to_string(build) + "|" + std::to_string(server) + "|" + app + "|" + channel;
}

}  // namespace zintra
