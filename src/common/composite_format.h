#pragma once
// Composite formatting as the game's texts are written: "{0}" is replaced by the first argument,
// "{1}" by the second, "{{" and "}}" stand for single braces. A placeholder without an argument
// stays as written, because a log line must never fail.
#include <charconv>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zintra {

std::string FormatComposite(std::string_view format, const std::vector<std::string>& args);

// Text form of one argument: numbers in their shortest exact form, booleans as "True"/"False"
// (the scripts' convention), anything streamable through operator<<.
template <class T> std::string ToText(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, char>) {
        char buffer[64];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        return ec == std::errc() ? std::string(buffer, end) : std::string();
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}

template <class... P> std::string Format(std::string_view format, const P&... p) {
    return FormatComposite(format, std::vector<std::string>{ToText(p)...});
}

}  // namespace zintra
