/*
 * Signs and checks Ed25519 signatures and creates and converts their keys through OpenSSL. The two
 * public checks differ only in how they turn their key text into an EVP_PKEY; both then end in the
 * same Verify, so key type and signature size are judged in one place. OpenSSL objects are held by
 * unique_ptr and freed on early returns. OpenSSL queues its errors per thread, so failure paths
 * that may have queued some empty the queue, lest a later failure report an old reason.
 */
#include "engine/packages/ed25519.h"

#include <cerrno>
#include <cstring>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <memory>
#include <sys/stat.h>

#include "engine/core/hex.h"

namespace engine {
namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// Takes the oldest queued error, normally the root cause, and drops the rest. With nothing queued
// the preset text is returned.
std::string OpenSslError() {
    char buf[256] = "unknown OpenSSL error";
    if (unsigned long code = ERR_get_error()) ERR_error_string_n(code, buf, sizeof buf);
    ERR_clear_error();
    return buf;
}

constexpr std::size_t kPublicKeySize = 32;

// The tests short-circuit in order, so a null key from a failed parse ends here as a plain false.
// Ed25519 does its own hashing: the digest argument stays null and the whole message goes through
// one call. Only a result of 1 is a match, since OpenSSL reports other failures as 0 or a negative
// number.
bool Verify(EVP_PKEY* key, std::span<const uint8_t> data, std::span<const uint8_t> signature) {
    std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
    const bool ok = key && ctx && signature.size() == kEd25519SignatureSize && EVP_PKEY_id(key) == EVP_PKEY_ED25519 &&
                    EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key) == 1 &&
                    EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), data.data(), data.size()) == 1;
    // Callers get only a bool, so leftover errors are dropped, including those from parsing the
    // key just before.
    ERR_clear_error();
    return ok;
}

// Upper case gives -1 like any other stray character, so a key has just one accepted spelling.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool SignEd25519(const std::string& privateKeyPemPath, std::span<const uint8_t> data,
                 std::vector<uint8_t>& signature, std::string& error) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new_file(privateKeyPemPath.c_str(), "r"));
    if (!bio) {
        error = "cannot read key " + privateKeyPemPath + ": " + std::strerror(errno);
        ERR_clear_error();
        return false;
    }
    Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (!key) {
        error = "not a PEM private key: " + privateKeyPemPath + " (" + OpenSslError() + ")";
        return false;
    }
    if (EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) {
        error = "not an Ed25519 key: " + privateKeyPemPath;
        return false;
    }
    std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
    std::size_t size = kEd25519SignatureSize;
    // The buffer needs its full length before signing: `size` goes in as the capacity and comes
    // back as the bytes written, which is checked below.
    signature.assign(size, 0);
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), signature.data(), &size, data.data(), data.size()) != 1 ||
        size != kEd25519SignatureSize) {
        error = "signing failed: " + OpenSslError();
        // Leaves no zero-filled or partial signature behind for a caller to store.
        signature.clear();
        return false;
    }
    return true;
}

bool VerifyEd25519(const std::string& publicKeyPem, std::span<const uint8_t> data, std::span<const uint8_t> signature) {
    if (signature.size() != kEd25519SignatureSize || publicKeyPem.empty()) return false;
    // The BIO reads the string in place, without a copy, so `publicKeyPem` has to outlive it.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size())));
    Pkey key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    return Verify(key.get(), data, signature);
}

bool VerifyEd25519Hex(std::string_view publicKeyHex, std::span<const uint8_t> data, std::span<const uint8_t> signature) {
    if (publicKeyHex.size() != 2 * kPublicKeySize) return false;
    uint8_t raw[kPublicKeySize];
    for (std::size_t i = 0; i < kPublicKeySize; ++i) {
        const int hi = HexDigit(publicKeyHex[2 * i]), lo = HexDigit(publicKeyHex[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        // Two digits make one byte: "a3" gives hi 10 and lo 3, so 10 << 4 | 3 = 163. The sign test
        // comes first because -1 would corrupt the byte.
        raw[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    Pkey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, raw, sizeof raw));
    return Verify(key.get(), data, signature);
}

bool Ed25519PublicKeyHex(const std::string& publicKeyPemPath, std::string& hex, std::string& error) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new_file(publicKeyPemPath.c_str(), "r"));
    Pkey key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    uint8_t raw[kPublicKeySize];
    std::size_t size = sizeof raw;
    // `size` is capacity in, length out. A file that cannot be opened also arrives here, as a null
    // key, and shares the message; `hex` is written only on success.
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519 ||
        EVP_PKEY_get_raw_public_key(key.get(), raw, &size) != 1 || size != kPublicKeySize) {
        error = "not an Ed25519 public key in PEM form: " + publicKeyPemPath;
        ERR_clear_error();
        return false;
    }
    hex = HexString(raw, sizeof raw);
    return true;
}

bool GenerateEd25519KeyPair(const std::string& privateKeyPemPath, const std::string& publicKeyPemPath,
                            std::string& error) {
    Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!key) {
        error = "key generation failed: " + OpenSslError();
        return false;
    }
    // Created owner-only before any key byte is written.
    const mode_t old = umask(077);
    // With group and other bits masked, a new file's usual 0666 becomes 0600. The mask belongs to
    // the whole process, so it is restored right after the open.
    std::unique_ptr<BIO, BioFree> priv(BIO_new_file(privateKeyPemPath.c_str(), "w"));
    umask(old);
    if (priv) chmod(privateKeyPemPath.c_str(), 0600);  // also when the file existed before
    // No cipher or passphrase is given, so SignEd25519 can load the key without asking for one.
    if (!priv || PEM_write_bio_PrivateKey(priv.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        error = "cannot write " + privateKeyPemPath + ": " + OpenSslError();
        return false;
    }
    std::unique_ptr<BIO, BioFree> pub(BIO_new_file(publicKeyPemPath.c_str(), "w"));
    if (!pub || PEM_write_bio_PUBKEY(pub.get(), key.get()) != 1) {
        error = "cannot write " + publicKeyPemPath + ": " + OpenSslError();
        return false;
    }
    return true;
}

}  // namespace engine
