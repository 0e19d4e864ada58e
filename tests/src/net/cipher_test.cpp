/*
 * Holds the digest, Base64 and AES helpers to fixed vectors, to each other and to the openssl
 * command. Encrypt yields Base64 text and Decipher takes it back, so the Base64 rules also decide
 * which cipher texts are accepted. Failures come back as a CipherResult that tests false and has
 * an empty value. The AES tests share one 32-byte key and one 16-byte IV, cut or extended where
 * another size is needed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "src/net/aes_utils.h"
#include "src/net/base64_helper.h"
#include "src/net/digest_utils.h"
#include "tests/support/temp_dir.h"

namespace zintra {
namespace {

TEST(DigestUtils, KnownDigests) {
    struct Case { std::string in, md5, sha1; };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        // UTF-8 bytes of "é" (c3 a9), not a code page.
        {"\xC3\xA9", "66ddcd97cfdeabb2f6fb8a999b4bc76f", "bf15be717ac1b080b4f1c456692825891ff5073d"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DigestUtils::GetMD5Hash(c.in), c.md5) << c.in;
        // EncryptString must give the same lower-case MD5 text as GetMD5Hash.
        EXPECT_EQ(DigestUtils::EncryptString(c.in), c.md5) << c.in;
        EXPECT_EQ(DigestUtils::Sha1Hex(c.in), c.sha1) << c.in;
    }
}

TEST(DigestUtils, RandomStringDrawsSixCharactersFromSource) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string s = DigestUtils::GetRandomString();
        ASSERT_EQ(s.size(), 6u);
        for (char c : s) EXPECT_NE(DigestUtils::SOURCE.find(c), std::string_view::npos) << s;
        seen.insert(s);
    }
    // Calls in one clock tick must not repeat a nonce (a replay-checking server refuses repeats).
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Base64Helper, EncodesAndDecodesStandardForm) {
    // The plain lengths cover two, one and no padding characters, and the \xFF\xFE case brings out
    // both '/' and '+', the two symbols in which Base64 variants differ.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"\xFF\xFE>?", "//4+Pw=="},
        {"\xE4\xB8\xAD", "5Lit"},
    };
    for (const auto& [plain, b64] : cases) {
        EXPECT_EQ(Base64Helper::EncodeBase64(plain), b64);
        // DecodeBytes returns the bytes untouched; \xFF\xFE is not valid UTF-8, so DecodeBase64
        // would alter that case.
        CipherResult bytes = Base64Helper::DecodeBytes(b64);
        ASSERT_TRUE(bytes) << b64 << ": " << bytes.error;
        EXPECT_EQ(bytes.value, plain);
    }
    EXPECT_EQ(Base64Helper::DecodeBase64("YWJj").value, "abc");
}

TEST(Base64Helper, InvalidInputIsAnError) {
    // Decoding is strict: a length that is not a multiple of four, padding at the front, in the
    // middle or in excess, whitespace and foreign characters are each refused, not skipped.
    for (const char* bad : {"YWJ", "YW=j", "YWJj\n", "Y WJ", "YQ===", "====", "YW*j", "=YWJ"}) {
        CipherResult r = Base64Helper::DecodeBase64(bad);
        EXPECT_FALSE(r) << bad;
        EXPECT_TRUE(r.value.empty()) << bad;
    }
}

TEST(Base64Helper, UndecodableBytesBecomeReplacementCharacters) {
    const std::string rep = "\xEF\xBF\xBD";
    // \xC0 can never start a character, so it and the byte after it are replaced singly, while
    // \xE4\xB8 is a correct but unfinished start and gives one replacement. The literal "a\xFF"
    // "b" is split because b is a hex digit and would otherwise join the escape.
    const std::pair<std::string, std::string> cases[] = {
        {"ok", "ok"},
        {"\xE4\xB8\xAD", "\xE4\xB8\xAD"},
        {"a\xFF" "b", "a" + rep + "b"},
        {"\xC0\xAF", rep + rep},                 // overlong "/"
        {"\xED\xA0\x80", rep + rep + rep},       // surrogate
        {"\xE4\xB8", rep},                       // truncated at the end: one replacement
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(ToValidUtf8(bytes), text);
        EXPECT_EQ(Base64Helper::DecodeBase64(Base64Helper::EncodeBase64(bytes)).value, text);
    }
}

const std::string kKey32 = "0123456789abcdefghijklmnopqrstuv";
const std::string kIV = "fedcba9876543210";

TEST(AESUtils, RoundTripsForEveryKeySize) {
    // 16, 24 and 32 bytes select AES-128, AES-192 and AES-256.
    for (const std::string& key : {kKey32.substr(0, 16), kKey32.substr(0, 24), kKey32}) {
        AESUtils aes(key, kIV, CipherMode::CBC, PaddingMode::PKCS7);
        for (const std::string& plain : {std::string(), std::string("x"), std::string(16, 'b'),
                                        std::string("支付 payload {\"amount\":1}")}) {
            CipherResult enc = aes.Encrypt(plain);
            ASSERT_TRUE(enc) << enc.error;
            // PKCS7 always adds 1 to 16 bytes, so a full last block gains another: 0 or 1 plain
            // bytes give 16, and 16 give (16 / 16 + 1) * 16 = 32.
            EXPECT_EQ(Base64Helper::DecodeBytes(enc.value).value.size(), (plain.size() / 16 + 1) * 16);
            CipherResult dec = aes.Decipher(enc.value);
            ASSERT_TRUE(dec) << dec.error;
            EXPECT_EQ(dec.value, plain);
        }
    }
}

TEST(AESUtils, RejectsBadKeysIVsAndCipherTexts) {
    struct Case { std::string key, iv, input; bool decrypt; const char* why; };
    // The truncated case drops four characters, one whole Base64 group. What is left still
    // decodes, but no longer to a multiple of 16 bytes, so the cipher step has to refuse it. Key,
    // IV and message are fixed, which makes the wrong-key case repeatable too.
    const std::string good = AESUtils(kKey32, kIV).Encrypt("secret message").value;
    const Case cases[] = {
        {kKey32, kIV.substr(0, 15), "x", false, "15-byte IV"},
        {kKey32, kIV + "0", "x", false, "17-byte IV"},
        {kKey32.substr(0, 31), kIV, "x", false, "31-byte key"},
        {"", kIV, "x", false, "empty key"},
        {kKey32, kIV.substr(0, 15), good, true, "15-byte IV on decrypt"},
        {std::string(32, 'z'), kIV, good, true, "wrong key"},
        {kKey32, kIV, good.substr(0, good.size() - 4), true, "truncated"},
        {kKey32, kIV, "not base64!", true, "not Base64"},
    };
    for (const Case& c : cases) {
        AESUtils aes(c.key, c.iv);
        CipherResult r = c.decrypt ? aes.Decipher(c.input) : aes.Encrypt(c.input);
        EXPECT_FALSE(r) << c.why;
        EXPECT_TRUE(r.value.empty()) << c.why;
        EXPECT_FALSE(r.error.empty()) << c.why;
    }
    std::string error;
    EXPECT_FALSE(AESUtils(kKey32, "short").GetCrypto(true, error));
    EXPECT_NE(error.find("IV"), std::string::npos);
}

// Formats bytes for openssl's -K and -iv, which take hex: '0' (0x30) becomes "30". The loop
// variable is unsigned because a negative char would make c >> 4 a negative index.
std::string Hex(const std::string& s) {
    static const char* d = "0123456789abcdef";
    std::string h;
    for (unsigned char c : s) { h += d[c >> 4]; h += d[c & 15]; }
    return h;
}

// Returns the command's standard output; status gets pclose's result, 0 for a clean exit, or -1 if
// the pipe could not be opened.
std::string RunCommand(const std::string& cmd, int* status) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) { *status = -1; return out; }
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    *status = pclose(p);
    return out;
}

// The payment centre encrypts with stock tools, so both directions must agree with them.
TEST(AESUtils, InteroperatesWithOpensslCommand) {
    test::TempDir dir;
    const std::string plain = "{\"order\":\"A-17\",\"amount\":\"9.99\",\"note\":\"größe\"}";
    // -A keeps the Base64 on a single line, since Base64Helper refuses line breaks; a trailing one
    // is stripped below for the same reason.
    const std::string opts = " -aes-256-cbc -K " + Hex(kKey32) + " -iv " + Hex(kIV) + " -base64 -A";
    AESUtils aes(kKey32, kIV, CipherMode::CBC, PaddingMode::PKCS7);

    {   // openssl encrypts, we decipher
        // The temporary stream closes at the end of this statement, so the file is complete before
        // openssl reads it.
        std::ofstream(dir / "plain.txt", std::ios::binary) << plain;
        int status = 0;
        std::string b64 = RunCommand("openssl enc -e" + opts + " -in '" + (dir / "plain.txt").string() + "'", &status);
        ASSERT_EQ(status, 0);
        while (!b64.empty() && (b64.back() == '\n' || b64.back() == '\r')) b64.pop_back();
        CipherResult dec = aes.Decipher(b64);
        ASSERT_TRUE(dec) << dec.error;
        EXPECT_EQ(dec.value, plain);
    }
    {   // we encrypt, openssl decrypts
        CipherResult enc = aes.Encrypt(plain);
        ASSERT_TRUE(enc);
        std::ofstream(dir / "cipher.b64", std::ios::binary) << enc.value << "\n";
        int status = 0;
        const std::string out = RunCommand("openssl enc -d" + opts + " -in '" + (dir / "cipher.b64").string() + "'", &status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(out, plain);
    }
}

}  // namespace
}  // namespace zintra
