#pragma once
// Hexadecimal digits, shared by the percent-encoders and by hashes and keys written as text.
//
// The case is always the caller's explicit choice: signed query texts and stored hashes are
// compared byte for byte, so "%2f" and "%2F" are different texts to a signature.
#include <cstddef>
#include <string>

namespace engine {

enum class HexCase { Lower, Upper };

// The value of one hexadecimal digit (either case), or -1 for any other character.
constexpr int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Appends the two digits of byte, high digit first.
inline void AppendHexByte(std::string& out, unsigned char byte, HexCase hexCase) {
    const char* digits = hexCase == HexCase::Lower ? "0123456789abcdef" : "0123456789ABCDEF";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

// The bytes as text, two digits each.
inline std::string HexString(const unsigned char* bytes, std::size_t count, HexCase hexCase = HexCase::Lower) {
    std::string out;
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) AppendHexByte(out, bytes[i], hexCase);
    return out;
}

}  // namespace engine
