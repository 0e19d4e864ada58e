#pragma once
// Ed25519 signatures over OpenSSL, for the signed version list: the content build signs with a
// private key in PEM form, the client checks with the matching public key. Keys never live in
// the source tree; a development pair is made by the build (GenerateEd25519KeyPair).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr std::size_t kEd25519SignatureSize = 64;

// False (with the reason) when the file is missing, is not a PEM private key, or is not an
// Ed25519 key.
bool SignEd25519(const std::string& privateKeyPemPath, std::span<const uint8_t> data,
                 std::vector<uint8_t>& signature, std::string& error);

// True only for a 64-byte signature of exactly `data` by the key in `publicKeyPem` (the PEM
// text of an Ed25519 public key, "-----BEGIN PUBLIC KEY-----...").
bool VerifyEd25519(const std::string& publicKeyPem, std::span<const uint8_t> data, std::span<const uint8_t> signature);

// The same check with the key as the client carries it: the raw 32-byte public key written as 64
// lower-case hexadecimal digits. False for a key of any other form.
bool VerifyEd25519Hex(std::string_view publicKeyHex, std::span<const uint8_t> data, std::span<const uint8_t> signature);

// The raw public key of a PEM public key file, as 64 lower-case hexadecimal digits.
bool Ed25519PublicKeyHex(const std::string& publicKeyPemPath, std::string& hex, std::string& error);

// Writes a fresh pair: the private key readable by its owner only, the public key beside it.
bool GenerateEd25519KeyPair(const std::string& privateKeyPemPath, const std::string& publicKeyPemPath,
                            std::string& error);

}  // namespace engine
