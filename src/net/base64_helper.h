#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding) of UTF-8 text, and text from bytes that may not
// be valid UTF-8.
#include <string>
#include <string_view>

#include "src/net/cipher_result.h"

namespace zintra {

class Base64Helper {
public:
    // Base64 of the bytes of source. Encoding cannot fail for any input held in memory; should
    // the library refuse, source comes back unchanged.
    static std::string EncodeBase64(std::string_view source);
    // The decoded bytes read as UTF-8 text (undecodable sequences become U+FFFD). Anything that
    // is not canonical padded Base64 (wrong length, a character outside the alphabet, padding
    // inside the text, whitespace) is an error.
    static CipherResult DecodeBase64(std::string_view source);

    // Raw decode without the text conversion, for the cipher.
    static CipherResult DecodeBytes(std::string_view source);
};

// Bytes read as UTF-8: each maximal invalid subsequence becomes one U+FFFD, as decoders that
// replace rather than reject do.
std::string ToValidUtf8(std::string_view bytes);

}  // namespace zintra
