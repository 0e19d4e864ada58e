// Utils: texts of numbers, hexadecimal and URL encoding.
#include <charconv>
#include <cmath>

#include "engine/core/hex.h"
#include "engine/web/url_encoding.h"
#include "src/common/number_format.h"
#include "src/common/rounding.h"
#include "src/utils/utils.h"

namespace zintra {

std::string Utils::UrlEncode(std::string_view str) { return engine::PercentEncode(str); }

std::string Utils::CutString(std::string_view str, int len) {
    const std::size_t keep = len > 0 ? static_cast<std::size_t>(len) : 0;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < str.size(); ++i) {
        // A code point starts at every byte that is not a continuation byte.
        if ((static_cast<unsigned char>(str[i]) & 0xC0) == 0x80) continue;
        // The cut falls on the first byte of the character after the last one kept, so no
        // multi-byte character is split: "héllo" with len 2 becomes "hé...". A text of exactly len
        // characters never gets here and comes back whole. With len zero or less, any text that
        // starts a character becomes just "...".
        if (chars++ == keep) return std::string(str.substr(0, i)) + "...";
    }
    return std::string(str);
}

std::optional<double> Utils::FormatReven(std::string_view str) {
    while (!str.empty() && (str.front() == ' ' || str.front() == '\t')) str.remove_prefix(1);
    while (!str.empty() && (str.back() == ' ' || str.back() == '\t')) str.remove_suffix(1);
    // from_chars takes a leading minus but no plus, so the plus is removed first.
    if (!str.empty() && str.front() == '+') str.remove_prefix(1);
    const bool exponent = str.find_first_of("Ee") != std::string_view::npos;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(str.data(), str.data() + str.size(), value,
                                           exponent ? std::chars_format::general : std::chars_format::fixed);
    // The whole text must be used up, so "12.5x" is refused. The isfinite test turns away "inf"
    // and "nan", which from_chars reads as numbers.
    if (ec != std::errc() || end != str.data() + str.size() || str.empty() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string Utils::FormatFloat(double amount, std::string_view format) { return FormatNumber(amount, format); }

std::string Utils::GetMilliDots(std::int64_t n) {
    // The magnitude as unsigned, so that the smallest 64-bit value has one too.
    const std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    const std::string digits = std::to_string(magnitude);
    std::string out = n < 0 ? "-" : "";
    // The first group takes the digits left over from threes, or a full three when none are left:
    // 1234567 has 7 digits, so "1" is followed by ".234" and ".567", while 123456 starts with
    // "123" and not with a dot.
    const std::size_t first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out += digits.substr(0, first);
    for (std::size_t i = first; i < digits.size(); i += 3) out += "." + digits.substr(i, 3);
    return out;
}

std::string Utils::Dec_to_Hex(std::int32_t value) {
    // Unsigned, so the shift brings in zeros and the loop ends for negative values too: -1 gives
    // "FFFFFFFF".
    std::uint32_t v = static_cast<std::uint32_t>(value);
    std::string out;
    // The body runs once even for 0, which gives "0" and is then padded to "00".
    do {
        out.insert(out.begin(), "0123456789ABCDEF"[v & 0xF]);
        v >>= 4;
    } while (v != 0);
    if (out.size() < 2) out.insert(out.begin(), '0');
    return out;
}

std::optional<std::int32_t> Utils::Hex_to_Dec(std::string_view hex) {
    if (hex.size() >= 2 && hex[0] == '0' && (hex[1] == 'x' || hex[1] == 'X')) hex.remove_prefix(2);
    // Eight digits fill the 32 bits exactly, so the shift below never loses one. A bare "0x" is
    // empty by now and is refused as well.
    if (hex.empty() || hex.size() > 8) return std::nullopt;
    std::uint32_t v = 0;
    for (char c : hex) {
        const int digit = engine::HexValue(c);
        if (digit < 0) return std::nullopt;
        v = v << 4 | static_cast<std::uint32_t>(digit);
    }
    return static_cast<std::int32_t>(v);
}

// Scales 0..1 to 0..255 before writing: 1 gives "FF", and 0.5 gives 127.5, which rounds to the
// even 128, "80".
std::string Utils::Dec01_to_Hex(float value) {
    // NaN and values past the 32-bit range would make the conversion undefined; a colour
    // channel outside 0..1 is a caller's slip, written as the nearest value that fits.
    const double scaled = std::isnan(value) ? 0.0 : RoundHalfEven(value * 255.0f);
    return Dec_to_Hex(static_cast<std::int32_t>(std::clamp(scaled, -2147483648.0, 2147483647.0)));
}

std::optional<float> Utils::Hex_to_Dec01(std::string_view hex) {
    const std::optional<std::int32_t> v = Hex_to_Dec(hex);
    if (!v) return std::nullopt;
    // Reading back is not exact after rounding: "80" gives 128 / 255, about 0.502, where 0.5 was
    // written.
    return static_cast<float>(*v) / 255.0f;
}

}  // namespace zintra
