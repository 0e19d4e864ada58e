#pragma once
// The fields the game reads from the attribution service's conversion data. Missing fields, or
// fields of another JSON type, keep their defaults.
#include <optional>
#include <string>
#include <string_view>

namespace zintra {

struct ConversionData {
    bool is_first_launch = false;
    std::string install_time;
    std::string af_status;
    std::string media_source;

    // Empty when the text is not a JSON object.
    static std::optional<ConversionData> FromJson(std::string_view text);
};

}  // namespace zintra
