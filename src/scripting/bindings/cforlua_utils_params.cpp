/*
 * Reads a purchase report from JSON leniently: only text that is not an object is rejected, while
 * an unsuitable field just leaves its default in place.
 */
#include "src/scripting/bindings/cforlua_utils_params.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace zintra {

std::optional<PurchaseParms> PurchaseParms::FromJson(std::string_view json) {
    // With exceptions off, malformed text yields a discarded value, which is not an object either,
    // so one test covers both cases.
    const nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    PurchaseParms out;
    auto text = [&](const char* name, std::string& field) {
        const auto it = j.find(name);
        if (it != j.end() && it->is_string()) field = it->get<std::string>();
    };
    text("purchase_id", out.purchase_id);
    text("purchase_name", out.purchase_name);
    text("revenue", out.revenue);
    // The number 4.99 becomes "4.99".
    if (const auto it = j.find("revenue"); it != j.end() && it->is_number()) out.revenue = it->dump();
    if (const auto it = j.find("type"); it != j.end() && it->is_number_integer()) {
        const auto v = it->get<std::int64_t>();
        // Checked before narrowing: 3000000000 leaves type at 0 instead of wrapping to a negative
        // number.
        if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
            out.type = static_cast<std::int32_t>(v);
    }
    return out;
}

}  // namespace zintra
