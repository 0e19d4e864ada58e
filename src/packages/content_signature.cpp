/*
 * Builds the byte string that a release signature covers and hashes content to hexadecimal text;
 * both functions are pure and keep no state.
 */
#include "src/packages/content_signature.h"

#include <openssl/sha.h>

#include "engine/core/hex.h"

namespace zintra {

std::vector<std::uint8_t> ContentSignature::ReleaseStatement(std::string_view config, std::string_view manifestLine,
                                                             std::string_view versions) {
    // Only this part is trimmed, so a line read with "\r\n", "\n" or no ending gives the same
    // statement. Any other changed byte, in any part, gives a different one.
    while (!manifestLine.empty() && (manifestLine.back() == '\n' || manifestLine.back() == '\r'))
        manifestLine.remove_suffix(1);
    std::string s = "zintra-release-1\n";
    s.append(config).append("\n").append(manifestLine).append("\n").append(versions);
    return {s.begin(), s.end()};
}

std::string ContentSignature::Sha256Hex(const void* data, std::size_t size) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(static_cast<const unsigned char*>(data), size, digest);
    return engine::HexString(digest, sizeof digest);
}

}  // namespace zintra
