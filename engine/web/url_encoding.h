#pragma once
// Percent-encoding of query strings and form bodies, and the form encoder. Letters, digits and
// ( ) * - . _ ~ stay as they are; a space becomes "%20"; every other byte becomes "%" and two
// lower-case hexadecimal digits.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/hex.h"

namespace engine {

// The common loop of every percent-encoder: each byte for which keep(byte) is false becomes "%"
// and two hexadecimal digits in hexCase. Encoders differ in what they keep and in the case of
// their digits, and a signature over the result depends on both, so both are spelled out at
// every use.
template <class Keep>
std::string PercentEncodeBytes(std::string_view text, Keep keep, HexCase hexCase) {
    std::string out;
    out.reserve(text.size() * 3 / 2);
    for (unsigned char c : text) {
        if (keep(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            AppendHexByte(out, c, hexCase);
        }
    }
    return out;
}

std::string PercentEncode(std::string_view text);
// "%XX" becomes that byte, "+" a space; a "%" not followed by two hexadecimal digits is kept.
// The result holds the raw bytes (they may not be valid UTF-8).
std::string PercentDecode(std::string_view text);

// Fields of an application/x-www-form-urlencoded body, in the order they were added.
class WebForm {
public:
    void AddField(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }
    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
    bool empty() const { return fields_.empty(); }
    // name=value pairs joined by "&"; an empty form gives an empty body.
    std::string Encode() const;
    static constexpr std::string_view kContentType = "application/x-www-form-urlencoded";

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace engine
