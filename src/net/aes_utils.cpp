/*
 * Encrypts and decrypts byte strings with AES through OpenSSL, in CBC or ECB mode. The text calls
 * wrap the byte calls with Base64 on the cipher side, and both directions meet in Run, which takes
 * a fresh context from GetCrypto, feeds the whole input in one update and then finalises. A
 * failure at any step returns its reason in a CipherResult, and output already produced is
 * dropped.
 */
#include "src/net/aes_utils.h"

#include <openssl/evp.h>

#include "src/net/base64_helper.h"

namespace zintra {
namespace {

constexpr std::size_t kBlock = 16;

const EVP_CIPHER* PickCipher(std::size_t keyBytes, CipherMode mode) {
    const bool cbc = mode == CipherMode::CBC;
    switch (keyBytes) {
        case 16: return cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
        case 24: return cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
        case 32: return cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
        default: return nullptr;
    }
}

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

void CipherContextDeleter::operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }

AESUtils::AESUtils(std::string key, std::string iv, CipherMode model, PaddingMode padding)
    : Key(std::move(key)), IV(std::move(iv)), Model(model), Padding(padding) {}

CipherContext AESUtils::GetCrypto(bool isEncrypt, std::string& error) const {
    const auto fail = [&](std::string why) {
        error = std::move(why);
        return CipherContext{};
    };
    const EVP_CIPHER* cipher = PickCipher(Key.size(), Model);
    if (!cipher)
        return fail("AES key must be 16, 24 or 32 bytes, not " + std::to_string(Key.size()));
    // ECB skips this check, so any IV, even an empty one, is accepted there and left unused.
    if (Model == CipherMode::CBC && IV.size() != kBlock)
        return fail("AES IV must be 16 bytes, not " + std::to_string(IV.size()));
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return fail("out of memory for a cipher context");
    const unsigned char* iv = Model == CipherMode::CBC ? Bytes(IV) : nullptr;
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, Bytes(Key), iv, isEncrypt ? 1 : 0) != 1)
        return fail("the cipher could not be set up");
    // Padding is set after the init call, because it applies to a context that already has its
    // cipher.
    EVP_CIPHER_CTX_set_padding(ctx.get(), Padding == PaddingMode::PKCS7 ? 1 : 0);
    return ctx;
}

namespace {
CipherResult Run(const AESUtils& aes, bool encrypt, std::string_view input) {
    std::string error;
    CipherContext ctx = aes.GetCrypto(encrypt, error);
    if (!ctx) return CipherResult::Fail(std::move(error));
    if (aes.Padding == PaddingMode::None && input.size() % kBlock != 0)
        return CipherResult::Fail("without padding the input must be a whole number of 16-byte blocks");
    // Zero bytes pass this test, but with PKCS7 the final step then fails, since even an empty
    // plain text encrypts to one full block.
    if (!encrypt && input.size() % kBlock != 0)
        return CipherResult::Fail("cipher text is not a whole number of 16-byte blocks");
    // PKCS7 adds 1 to 16 bytes, so one spare block is enough: 20 bytes in give n = 16 and tail =
    // 16, 32 bytes inside a buffer of 36, and the resize below cuts off the rest.
    std::string out(input.size() + kBlock, '\0');
    int n = 0, tail = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), dst, &n, Bytes(input), static_cast<int>(input.size())) != 1)
        return CipherResult::Fail("the cipher failed");
    if (EVP_CipherFinal_ex(ctx.get(), dst + n, &tail) != 1)
        return CipherResult::Fail(encrypt ? "the cipher failed" : "bad padding: wrong key or damaged cipher text");
    out.resize(static_cast<std::size_t>(n + tail));
    return CipherResult::Ok(std::move(out));
}
}  // namespace

CipherResult AESUtils::EncryptBytes(std::string_view bytes) const { return Run(*this, true, bytes); }
CipherResult AESUtils::DecryptBytes(std::string_view bytes) const { return Run(*this, false, bytes); }

CipherResult AESUtils::Encrypt(std::string_view content) const {
    CipherResult r = EncryptBytes(content);
    if (r) r.value = Base64Helper::EncodeBase64(r.value);
    return r;
}

CipherResult AESUtils::Decipher(std::string_view base64Str) const {
    CipherResult raw = Base64Helper::DecodeBytes(base64Str);
    if (!raw) return raw;
    CipherResult r = DecryptBytes(raw.value);
    // This replaces invalid sequences, so binary content comes back intact only through
    // DecryptBytes.
    if (r) r.value = ToValidUtf8(r.value);
    return r;
}

}  // namespace zintra
