#pragma once
// A purchase report as the scripts hand it to CForLuaUtils, in JSON. (The location dialog's
// texts are the bridge's LocationParams.)
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zintra {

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
