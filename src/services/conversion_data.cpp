/*
 * Turns attribution JSON into a ConversionData without throwing on malformed text, copying a field
 * only when it is present with the expected type.
 */
#include "src/services/conversion_data.h"

#include <nlohmann/json.hpp>

namespace zintra {
namespace {

void ReadText(const nlohmann::json& object, const char* key, std::string& out) {
    const auto it = object.find(key);
    if (it != object.end() && it->is_string()) out = it->get<std::string>();
}

}  // namespace

std::optional<ConversionData> ConversionData::FromJson(std::string_view text) {
    // The false turns parse exceptions off; bad text then gives a discarded value, which is no
    // object and ends in nullopt.
    const nlohmann::json object = nlohmann::json::parse(text, nullptr, false);
    if (!object.is_object()) return std::nullopt;
    ConversionData data;
    if (const auto it = object.find("is_first_launch"); it != object.end() && it->is_boolean())
        data.is_first_launch = it->get<bool>();
    ReadText(object, "install_time", data.install_time);
    ReadText(object, "af_status", data.af_status);
    ReadText(object, "media_source", data.media_source);
    return data;
}

}  // namespace zintra
