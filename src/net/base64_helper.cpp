/*
 * Converts between bytes and padded Base64 through OpenSSL, and turns arbitrary bytes into valid
 * UTF-8. Decoding runs in layers: DecodeBytes checks length, padding and alphabet before the
 * library sees the text, and DecodeBase64 passes the decoded bytes through ToValidUtf8, which
 * walks them with NextUtf8. A failure travels up as a CipherResult with its reason unchanged.
 */
#include "src/net/base64_helper.h"

#include <openssl/evp.h>

#include <string>

namespace zintra {
namespace {

bool IsBase64Char(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

// The UTF-8 sequence starting at s[i]: its length and whether it is valid. An invalid one is
// reported with the length of its maximal subpart (the bytes that could still have begun a valid
// sequence), which becomes a single replacement character. Overlong forms, surrogates and values
// past U+10FFFF are invalid.
struct Utf8Step { std::size_t length; bool valid; };

Utf8Step NextUtf8(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return {1, true};
    std::size_t len = 0;
    // lo and hi bound the second byte alone. E0 80 fails because E0 needs at least A0, which rules
    // out overlong forms; ED stops at 9F to keep surrogates out, and F4 at 8F to stay within
    // U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c == 0xE0) { len = 3; lo = 0xA0; }
    else if (c >= 0xE1 && c <= 0xEC) len = 3;
    else if (c == 0xED) { len = 3; hi = 0x9F; }
    else if (c >= 0xEE && c <= 0xEF) len = 3;
    else if (c == 0xF0) { len = 4; lo = 0x90; }
    else if (c >= 0xF1 && c <= 0xF3) len = 4;
    else if (c == 0xF4) { len = 4; hi = 0x8F; }
    else return {1, false};
    if (i + 1 >= s.size() || b(i + 1) < lo || b(i + 1) > hi) return {1, false};
    // k counts the bytes accepted so far: E2 82 41 fails at k = 2, so E2 82 gives one replacement
    // and 41 is then read afresh as "A".
    for (std::size_t k = 2; k < len; ++k)
        if (i + k >= s.size() || b(i + k) < 0x80 || b(i + k) > 0xBF) return {k, false};
    return {len, true};
}

}  // namespace

std::string ToValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Utf8Step step = NextUtf8(bytes, i);
        if (step.valid) out.append(bytes.substr(i, step.length));
        else out.append("\xEF\xBF\xBD");
        i += step.length;
    }
    return out;
}

std::string Base64Helper::EncodeBase64(std::string_view source) {
    // Each started group of three bytes gives four characters: 4 bytes need 4 * (6 / 3) = 8.
    // EVP_EncodeBlock also writes a terminating zero, which lands on the string's own terminator.
    std::string out(4 * ((source.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(source.data()),
                                  static_cast<int>(source.size()));
    if (n < 0 || static_cast<std::size_t>(n) != out.size()) return std::string(source);
    return out;
}

CipherResult Base64Helper::DecodeBytes(std::string_view source) {
    if (source.size() % 4 != 0)
        return CipherResult::Fail("invalid Base64: length " + std::to_string(source.size()) +
                                  " is not a multiple of 4");
    std::size_t pad = 0;
    while (pad < 2 && pad < source.size() && source[source.size() - 1 - pad] == '=') ++pad;
    // Covers everything before the counted padding, so a stray "=" fails here: for "====" pad
    // stops at 2 and offset 0 is rejected.
    for (std::size_t i = 0; i + pad < source.size(); ++i)
        if (!IsBase64Char(static_cast<unsigned char>(source[i])))
            return CipherResult::Fail("invalid Base64: unexpected character at offset " + std::to_string(i));
    if (source.empty()) return CipherResult::Ok({});
    // Sized as if there were no padding: "TQ==" gives n = 3, and taking off pad = 2 leaves the
    // single byte "M".
    std::string out(3 * (source.size() / 4), '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(source.data()),
                                  static_cast<int>(source.size()));
    if (n < 0) return CipherResult::Fail("invalid Base64");
    // The library counts the padding as data.
    out.resize(static_cast<std::size_t>(n) - pad);
    return CipherResult::Ok(std::move(out));
}

CipherResult Base64Helper::DecodeBase64(std::string_view source) {
    CipherResult r = DecodeBytes(source);
    if (r) r.value = ToValidUtf8(r.value);
    return r;
}

}  // namespace zintra
