#include "src/net/digest_utils.h"

#include <openssl/evp.h>

#include <chrono>
#include <random>

#include "engine/core/hex.h"

namespace zintra {
namespace {

std::string Digest(const EVP_MD* md, std::string_view content) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(content.data(), content.size(), out, &n, md, nullptr) != 1) return {};
    return engine::HexString(out, n);
}

}  // namespace

std::string DigestUtils::GetMD5Hash(std::string_view content) { return Digest(EVP_md5(), content); }

std::string DigestUtils::Sha1Hex(std::string_view content) { return Digest(EVP_sha1(), content); }

std::string DigestUtils::GetRandomString() {
    // One generator per thread, seeded once from the system's entropy and the clock. A generator
    // seeded from the clock on every call hands out the same nonce to two requests made in the
    // same tick, and a server that rejects replays then refuses the second.
    thread_local std::mt19937 gen = [] {
        std::random_device rd;
        const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        std::seed_seq seq{rd(), rd(), rd(), static_cast<unsigned>(now), static_cast<unsigned>(now >> 32)};
        return std::mt19937(seq);
    }();
    std::uniform_int_distribution<std::size_t> pick(0, SOURCE.size() - 1);
    std::string s(6, '\0');
    for (char& c : s) c = SOURCE[pick(gen)];
    return s;
}

}  // namespace zintra
