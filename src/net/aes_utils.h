#pragma once
// AESUtils: one configured AES cipher (128-bit block) over UTF-8 text, through OpenSSL. The key's
// UTF-8 bytes are the AES key (16, 24 or 32 bytes give AES-128, -192, -256); the IV's bytes are
// the initialisation vector (16 bytes; not used by ECB). Lengths are checked before OpenSSL sees
// them, because OpenSSL reads an IV of the wrong length past its end instead of refusing it.
//
// Every cipher context lives for one call. Thread-safe: the object holds no mutable state.
#include <memory>
#include <string>
#include <string_view>

#include "src/net/cipher_result.h"

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace zintra {

enum class CipherMode { CBC, ECB };
enum class PaddingMode { PKCS7, None };

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const;
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

class AESUtils {
public:
    AESUtils(std::string key, std::string iv, CipherMode model = CipherMode::CBC,
             PaddingMode padding = PaddingMode::PKCS7);

    std::string Key;
    std::string IV;
    CipherMode Model;
    PaddingMode Padding;

    // A fresh encryptor or decryptor; empty with the reason in `error` when the key or IV has a
    // length the cipher does not take.
    CipherContext GetCrypto(bool isEncrypt, std::string& error) const;

    // UTF-8 bytes of content, encrypted, as standard Base64.
    CipherResult Encrypt(std::string_view content) const;
    // Base64 text, decoded and decrypted, as UTF-8 text. A wrong key, wrong padding or damaged
    // text is an error, never a partial result.
    CipherResult Decipher(std::string_view base64Str) const;

    // The same on raw bytes, for callers that do not travel through Base64.
    CipherResult EncryptBytes(std::string_view bytes) const;
    CipherResult DecryptBytes(std::string_view bytes) const;
};

}  // namespace zintra
