/*
 * Fills an insertion-ordered JSON object from each struct, because a plain nlohmann::json would
 * sort the keys and put "cancel" before "photos".
 */
#include "src/platform/bridge_params.h"

#include <nlohmann/json.hpp>

namespace zintra {

std::string PickerImageParams::ToJson() const {
    nlohmann::ordered_json json;
    json["camera"] = camera;
    json["photos"] = photos;
    json["cancel"] = cancel;
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string LocationParams::ToJson() const {
    nlohmann::ordered_json json;
    json["desc"] = desc;
    json["denied_text"] = denied_text;
    json["denied_desc"] = denied_desc;
    json["denied_ok"] = denied_ok;
    json["denied_no"] = denied_no;
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace zintra
