#pragma once
// The two records CForLuaUtils exchanges as JSON: the texts of the location-permission dialog
// (sent to the host plugin, fields in this order) and a purchase report from the scripts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zintra {

struct LocationParams {
    std::string desc = "We need your location to determine eligibility for skill-based cash gaming in your region.";
    std::string denied_text = "Allow Permission";
    std::string denied_desc = "We need your location to determine eligibility for skill-based cash gaming in your region.";
    std::string denied_ok = "Allow";
    std::string denied_no = "Cancel";

    std::string ToJson() const;
};

struct PurchaseParms {
    std::string purchase_id;
    std::string purchase_name;
    std::string revenue;  // a decimal amount, as text
    std::int32_t type = 0;

    // Missing fields, and fields of another JSON type, keep their defaults; a revenue written as
    // a JSON number is taken as its text. Empty when json is not a JSON object.
    static std::optional<PurchaseParms> FromJson(std::string_view json);
};

}  // namespace zintra
