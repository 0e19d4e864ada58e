/*
 * Runs Ed25519 signing from end to end on real key files: make two key pairs, sign with the first,
 * then verify with both. Verification takes the public key either as the text of its file or as
 * raw hex, and the two forms must agree. The signature made near the start is used by all later
 * checks, so those that overwrite it come last.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "engine/packages/ed25519.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Ed25519, SignatureHoldsOnlyForTheExactBytesAndTheMatchingKey) {
    zintra::test::TempDir dir;
    std::string error;
    ASSERT_TRUE(GenerateEd25519KeyPair((dir / "a.pem").string(), (dir / "a.pub").string(), error)) << error;
    ASSERT_TRUE(GenerateEd25519KeyPair((dir / "b.pem").string(), (dir / "b.pub").string(), error)) << error;
    // The private key file must not be readable by the group.
    EXPECT_EQ(std::filesystem::status(dir / "a.pem").permissions() & std::filesystem::perms::group_read,
              std::filesystem::perms::none);

    const std::string text = "a.assetbundle|00ff|10\n";
    std::vector<uint8_t> data(text.begin(), text.end()), sig;
    ASSERT_TRUE(SignEd25519((dir / "a.pem").string(), data, sig, error)) << error;
    ASSERT_EQ(sig.size(), kEd25519SignatureSize);

    const std::string pubA = Slurp(dir / "a.pub"), pubB = Slurp(dir / "b.pub");
    EXPECT_TRUE(VerifyEd25519(pubA, data, sig));
    EXPECT_FALSE(VerifyEd25519(pubB, data, sig));
    auto changed = data;
    // The final line feed becomes a carriage return, so a change of line ending alone must break
    // the signature.
    changed.back() = '\r';
    EXPECT_FALSE(VerifyEd25519(pubA, changed, sig));
    // One byte short of the full size; it has to be refused, as the text that isn't a key is
    // below.
    EXPECT_FALSE(VerifyEd25519(pubA, data, std::vector<uint8_t>(sig.begin(), sig.end() - 1)));
    EXPECT_FALSE(VerifyEd25519("not a key", data, sig));

    // The raw hex form the client carries checks the same way.
    std::string hexA, hexB;
    ASSERT_TRUE(Ed25519PublicKeyHex((dir / "a.pub").string(), hexA, error)) << error;
    ASSERT_TRUE(Ed25519PublicKeyHex((dir / "b.pub").string(), hexB, error)) << error;
    // A public key is 32 bytes, two hex digits each.
    EXPECT_EQ(hexA.size(), 64u);
    EXPECT_TRUE(VerifyEd25519Hex(hexA, data, sig));
    EXPECT_FALSE(VerifyEd25519Hex(hexB, data, sig));
    EXPECT_FALSE(VerifyEd25519Hex(hexA, changed, sig));
    std::string upper = hexA;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Two digits short, two too many, 64 characters that aren't hex, and the right key in
    // capitals: only exact lower-case hex counts as a key.
    for (const std::string& bad : {hexA.substr(2), hexA + "00", std::string(64, 'g'), upper})
        EXPECT_FALSE(VerifyEd25519Hex(bad, data, sig)) << bad;
    // Reuses hexA as the output, so no check after this may rely on it.
    EXPECT_FALSE(Ed25519PublicKeyHex((dir / "a.pem").string(), hexA, error));  // a private key file

    EXPECT_FALSE(SignEd25519((dir / "a.pub").string(), data, sig, error));  // a public key cannot sign
    EXPECT_FALSE(SignEd25519((dir / "missing.pem").string(), data, sig, error));
}

}  // namespace
}  // namespace engine
