// Package files on disk: what the writer produces, and what the reader refuses.
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

#include "engine/packages/package_writer.h"
#include "engine/packages/zip_reader.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

// Binary mode and unformatted iterators keep each byte as it is, which the comparison of whole
// archives needs.
Bytes ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::filesystem::path& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A zip written with libzip directly, so that names our writer would refuse can be tested.
void WriteRawZip(const std::filesystem::path& p, const std::vector<std::pair<std::string, std::string>>& entries) {
    // The last argument 0 of zip_source_buffer leaves the memory with the caller, and libzip reads
    // it as late as zip_close. The entries must therefore stay alive and unmoved until the archive
    // is closed.
    int code = 0;
    zip_t* z = zip_open(p.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_TRUE(z);
    for (const auto& [name, data] : entries) {
        zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
        ASSERT_GE(zip_file_add(z, name.c_str(), src, 0), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// Adds the same three entries in either order, so reversed changes nothing but the order of the
// calls. One text is long and repetitive, the others are a few bytes.
PackageWriter SampleWriter(bool reversed = false) {
    std::vector<std::pair<std::string, std::string>> entries = {
        {"Assets/AssetsPackage/UI/b.txt", std::string(5000, 'b')},
        {"Assets/AssetsPackage/UI/a.txt", "alpha"},
        {"Assets/AssetsPackage/Lua/Main.lua.bytes", "return 1"},
    };
    if (reversed) std::reverse(entries.begin(), entries.end());
    PackageWriter w;
    std::string error;
    for (const auto& [name, text] : entries) EXPECT_TRUE(w.Add(name, text, error)) << error;
    return w;
}

TEST(PackageWriter, SameEntriesGiveTheSameBytesWhateverTheOrderOfAdding) {
    zintra::test::TempDir dir;
    std::string error;
    ASSERT_TRUE(SampleWriter().Write((dir / "a.zip").string(), error)) << error;
    ASSERT_TRUE(SampleWriter(true).Write((dir / "b.zip").string(), error)) << error;
    // Comparing whole files covers headers and the central directory as well as the contents.
    EXPECT_EQ(ReadAll(dir / "a.zip"), ReadAll(dir / "b.zip"));

    ZipReader reader;
    ASSERT_TRUE(reader.OpenFile((dir / "a.zip").string(), error)) << error;
    ASSERT_EQ(reader.entries().size(), 3u);
    EXPECT_EQ(reader.entries()[0].name, "Assets/AssetsPackage/Lua/Main.lua.bytes");  // name order
    Bytes data;
    // In name order the entries are Lua/Main, UI/a and UI/b, so index 2 is the text of 5000
    // letters, which must come back whole.
    ASSERT_TRUE(reader.Read(reader.entries()[2], data, error)) << error;
    EXPECT_EQ(std::string(data.begin(), data.end()), std::string(5000, 'b'));
}

// A repeated name is refused even though its content differs, and refused entries leave nothing in
// the writer, so the size stays 1.
TEST(PackageWriter, RefusesUnsafeAndRepeatedNames) {
    PackageWriter w;
    std::string error;
    EXPECT_FALSE(w.Add("../x", "x", error));
    EXPECT_FALSE(w.Add("/etc/passwd", "x", error));
    EXPECT_TRUE(w.Add("a/b.txt", "x", error));
    EXPECT_FALSE(w.Add("a/b.txt", "y", error));
    EXPECT_EQ(w.size(), 1u);
}

TEST(ZipReader, RefusesAnArchiveWithOneBadEntryName) {
    zintra::test::TempDir dir;
    // Each bad name comes with a phrase its error must contain, so a name refused for the wrong
    // reason also fails the test.
    const std::pair<const char*, const char*> cases[] = {
        {"../x", "relative segment"},
        {"/etc/passwd", "absolute"},
        {"C:/Windows/x", "drive or scheme"},
        {"a\\..\\x", "backslash"},
    };
    for (const auto& [bad, why] : cases) {
        // The good entry comes first, to show that one bad name rejects the whole archive and that
        // no entry read before it stays listed. The file is truncated and rewritten for each case.
        WriteRawZip(dir / "bad.zip", {{"Assets/AssetsPackage/ok.txt", "fine"}, {bad, "evil"}});
        ZipReader reader;
        std::string error;
        EXPECT_FALSE(reader.OpenFile((dir / "bad.zip").string(), error)) << bad;
        EXPECT_NE(error.find(why), std::string::npos) << bad << ": " << error;
        EXPECT_TRUE(reader.entries().empty());
    }
}

TEST(ZipReader, DamagedFilesFailWithAReasonInsteadOfCrashing) {
    zintra::test::TempDir dir;
    std::string error;
    ASSERT_TRUE(SampleWriter().Write((dir / "good.zip").string(), error));
    const Bytes good = ReadAll(dir / "good.zip");

    // Truncated anywhere: the central directory is gone, so opening fails.
    for (std::size_t keep : {std::size_t{0}, std::size_t{10}, good.size() / 2, good.size() - 1}) {
        auto bytes = std::make_shared<const Bytes>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(keep));
        ZipReader reader;
        EXPECT_FALSE(reader.OpenBytes(bytes, error)) << keep;
    }

    // A flipped byte in the middle of one big incompressible entry: the directory is intact,
    // the entry fails its checksum when read.
    PackageWriter noisy;
    // Data that doesn't compress keeps the entry near 20000 bytes in the file, far larger than the
    // headers, so the middle of the file is sure to lie in its data.
    Bytes random(20000);
    uint32_t x = 12345;
    // The fixed start value gives the same bytes in each run. The product wraps at 32 bits, and
    // the top byte is taken because the low bits of such a generator repeat after short periods.
    for (auto& byte : random) byte = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
    ASSERT_TRUE(noisy.Add("noise.bin", random, error));
    ASSERT_TRUE(noisy.Write((dir / "noisy.zip").string(), error));
    Bytes flipped = ReadAll(dir / "noisy.zip");
    // XOR with a value other than zero always changes the byte.
    flipped[flipped.size() / 2] ^= 0x5a;
    ZipReader reader;
    ASSERT_TRUE(reader.OpenBytes(std::make_shared<const Bytes>(flipped), error)) << error;
    ASSERT_EQ(reader.entries().size(), 1u);
    Bytes data;
    EXPECT_FALSE(reader.Read(reader.entries()[0], data, error));
    // A failed read must not hand out the part it had already unpacked.
    EXPECT_TRUE(data.empty());

    WriteAll(dir / "text.zip", Bytes{'h', 'e', 'l', 'l', 'o'});
    // The same reader has an archive open from above; a later open that fails must still say so.
    EXPECT_FALSE(reader.OpenFile((dir / "text.zip").string(), error));
    EXPECT_FALSE(reader.OpenFile((dir / "missing.zip").string(), error));
}

// Rewrites the uncompressed size that the local header and the central directory declare for
// the archive's only entry.
void DeclareSize(Bytes& zip, uint32_t size) {
    // Finds the first place where the signature occurs and overwrites four bytes at the given
    // offset from it. Zip numbers are little-endian: 50000 is 0xC350 and is written as 50 C3 00
    // 00. The file's length doesn't change, so the offsets stored in the archive stay right.
    const auto patch = [&](const std::array<uint8_t, 4>& signature, std::size_t offset) {
        auto at = std::search(zip.begin(), zip.end(), signature.begin(), signature.end());
        ASSERT_NE(at, zip.end());
        for (int i = 0; i < 4; ++i) at[static_cast<std::ptrdiff_t>(offset) + i] = static_cast<uint8_t>(size >> (8 * i));
    };
    // In the zip format the uncompressed size is at byte 22 of the local header and at byte 24 of
    // the central directory record. Both are changed, so the two never contradict each other.
    patch({'P', 'K', 3, 4}, 22);
    patch({'P', 'K', 1, 2}, 24);
}

TEST(ZipReader, DeclaredSizesThatTheArchiveCannotExplainAreRefused) {
    zintra::test::TempDir dir;
    std::string error;
    // A hundred equal letters shrink to a few bytes, so large claims stand far above the
    // compressed size.
    WriteRawZip(dir / "small.zip", {{"a.txt", std::string(100, 'x')}});
    const Bytes small = ReadAll(dir / "small.zip");
    // Forges a fresh copy of the small archive and tries to open it, returning the reader or null
    // when it is refused. The reason is left in the shared error, which has to be checked before
    // the next call.
    const auto open = [&](uint32_t declared, ZipLimits limits = {}) {
        Bytes forged = small;
        DeclareSize(forged, declared);
        auto reader = std::make_unique<ZipReader>(limits);
        const bool opened = reader->OpenBytes(std::make_shared<const Bytes>(forged), error);
        return opened ? std::move(reader) : nullptr;
    };
    // A file of a few hundred bytes claiming 500 MB, past the limits and any plausible ratio.
    EXPECT_FALSE(open(500u << 20));
    EXPECT_NE(error.find("more than the 67108864 an entry may hold"), std::string::npos) << error;
    EXPECT_FALSE(open(40u << 20));
    EXPECT_NE(error.find("more than 200:1"), std::string::npos) << error;
    ZipLimits lenient;
    // With the ratio limit raised out of the way, 32 MB passes the limit for one entry and fails
    // on the total of 16 MB, which is 16777216 bytes.
    lenient.maxRatio = 1u << 30;
    EXPECT_FALSE(open(32u << 20, [&] { ZipLimits l = lenient; l.maxTotalSize = 16u << 20; return l; }()));
    EXPECT_NE(error.find("past the 16777216 bytes"), std::string::npos) << error;

    // A claim the ratio lets through still meets the bytes the entry really inflates to.
    auto reader = open(50000);
    ASSERT_TRUE(reader) << error;
    Bytes data;
    // Opening looks at the declared sizes; reading compares them with the real 100 bytes. The
    // claim of 50000 is too large and the claim of 50 too small, and both must fail.
    EXPECT_FALSE(reader->Read(reader->entries()[0], data, error));
    EXPECT_NE(error.find("ends after 100 of the 50000 bytes it declares"), std::string::npos) << error;
    EXPECT_TRUE(data.empty());
    reader = open(50);
    ASSERT_TRUE(reader) << error;
    EXPECT_FALSE(reader->Read(reader->entries()[0], data, error));
    EXPECT_NE(error.find("more than the 50 bytes"), std::string::npos) << error;
    // Declaring the true size puts back what the archive said before, which shows that the
    // failures above come from the sizes and not from the patching.
    reader = open(100);
    ASSERT_TRUE(reader) << error;
    ASSERT_TRUE(reader->Read(reader->entries()[0], data, error)) << error;
    EXPECT_EQ(data.size(), 100u);
}

}  // namespace
}  // namespace engine
