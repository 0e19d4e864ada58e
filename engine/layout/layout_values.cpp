/*
 * Converts JSON values to the types that component fields hold. A reader checks the JSON type
 * before it takes the value and reports a mismatch through Fail, whose LayoutError names the
 * field. The vector and colour readers pass their array elements to Float, so those get the same
 * checks.
 */
#include <charconv>
#include <cmath>

#include "engine/layout/component_registry.h"

namespace engine::layout_values {

namespace {
// Being noreturn is what lets Enum end in a call to it without returning a value.
[[noreturn]] void Fail(std::string_view field, std::string_view wanted) {
    throw LayoutError{"field \"" + std::string(field) + "\" must be " + std::string(wanted)};
}
}  // namespace

float Float(const nlohmann::ordered_json& v, std::string_view field) {
    if (!v.is_number()) Fail(field, "a number");
    const double d = v.get<double>();
    if (!std::isfinite(d)) Fail(field, "a finite number");
    return static_cast<float>(d);
}

int Int(const nlohmann::ordered_json& v, std::string_view field) {
    if (!v.is_number_integer()) Fail(field, "a whole number");
    const auto i = v.get<long long>();
    // Compared as long long, before narrowing could change the number. The limits are symmetric,
    // so -2147483648 is refused as well.
    if (i < -2147483647LL || i > 2147483647LL) Fail(field, "a whole number in range");
    return static_cast<int>(i);
}

bool Bool(const nlohmann::ordered_json& v, std::string_view field) {
    if (!v.is_boolean()) Fail(field, "true or false");
    return v.get<bool>();
}

std::string String(const nlohmann::ordered_json& v, std::string_view field) {
    if (!v.is_string()) Fail(field, "a string");
    return v.get<std::string>();
}

Vec2 Vector2(const nlohmann::ordered_json& v, std::string_view field) {
    if (!v.is_array() || v.size() != 2) Fail(field, "[x, y]");
    return {Float(v[0], field), Float(v[1], field)};
}

Vec3 Vector3(const nlohmann::ordered_json& v, std::string_view field) {
    if (!v.is_array() || (v.size() != 2 && v.size() != 3)) Fail(field, "[x, y] or [x, y, z]");
    return {Float(v[0], field), Float(v[1], field), v.size() == 3 ? Float(v[2], field) : 0.0f};
}

Color ColorValue(const nlohmann::ordered_json& v, std::string_view field) {
    if (v.is_array()) {
        if (v.size() != 3 && v.size() != 4) Fail(field, "[r, g, b] or [r, g, b, a]");
        return {Float(v[0], field), Float(v[1], field), Float(v[2], field), v.size() == 4 ? Float(v[3], field) : 1.0f};
    }
    if (!v.is_string()) Fail(field, "a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a])");
    const std::string s = v.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') Fail(field, "\"#RRGGBB\" or \"#RRGGBBAA\"");
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    // Reads one pair of digits per pass: "#FF8000" has 7 characters, so i runs from 0 to 2 and
    // gives 255, 128 and 0, and alpha keeps its 255. With 9 characters a fourth pass reads alpha.
    for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        const char* first = s.data() + 1 + i * 2;
        auto [end, ec] = std::from_chars(first, first + 2, bytes[i], 16);
        // from_chars stops without an error after one good digit, as in "#F?0000", so the end
        // position is checked too.
        if (ec != std::errc() || end != first + 2) Fail(field, "hexadecimal digits after '#'");
    }
    return Color::FromRGBA8(bytes[0], bytes[1], bytes[2], bytes[3]);
}

// Matching is exact, including case. A value that is not a string gets the same error as an
// unknown name, listing the names allowed.
int Enum(const nlohmann::ordered_json& v, std::string_view field, const std::vector<std::string_view>& names) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == s) return static_cast<int>(i);
    }
    std::string list;
    for (auto n : names) list += (list.empty() ? "" : ", ") + std::string(n);
    Fail(field, "one of " + list);
}

}  // namespace engine::layout_values
