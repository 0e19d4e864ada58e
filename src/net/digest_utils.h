#pragma once
// Digests and nonces used by the request signatures and the image cache: MD5 and SHA-1 as
// lower-case hexadecimal, and the 6-character request nonce. The common kit's Utils forwards its
// helpers of these names here.
#include <string>
#include <string_view>

namespace zintra {

class DigestUtils {
public:
    static constexpr std::string_view SOURCE =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

    // MD5 of the bytes of content as 32 lower-case hexadecimal digits.
    static std::string GetMD5Hash(std::string_view content);
    // The same digest, written the same way.
    static std::string EncryptString(std::string_view str) { return GetMD5Hash(str); }
    // SHA-1 of the bytes of content as 40 lower-case hexadecimal digits.
    static std::string Sha1Hex(std::string_view content);
    // Six characters, each drawn uniformly from SOURCE. Any thread.
    static std::string GetRandomString();
};

}  // namespace zintra
