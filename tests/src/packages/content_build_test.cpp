// The content build, through the zintra-pack program and through its library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <openssl/sha.h>

#include "engine/packages/ed25519.h"
#include "tests/src/packages/content_fixture.h"

namespace zintra {
namespace {

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> SlurpBytes(const std::filesystem::path& p) {
    const std::string s = Slurp(p);
    return {s.begin(), s.end()};
}

std::string Sha256Hex(const std::string& data) {
    unsigned char digest[32];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    std::ostringstream out;
    for (unsigned char b : digest) out << std::hex << (b >> 4) << (b & 15);
    return out.str();
}

class ContentBuild : public test::ContentFixture {};

TEST_F(ContentBuild, ProgramWritesSignedVersionListsForTheAppAndTheServer) {
    const std::string cmd = std::string(ZINTRA_PACK_EXE) + " " + (dir / "content").string() + " " + (dir / "cli").string() +
                            " --key " + (dir / "key.pem").string() + " --build-number 7 --app-version 1.2.3 > " +
                            (dir / "cli.log").string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << Slurp(dir / "cli.log");
    EXPECT_NE(Slurp(dir / "cli.log").find("packed ui/panel.assetbundle"), std::string::npos);

    for (const char* side : {"streaming", "server"}) {
        const auto root = dir / "cli" / side / "AssetBundles";
        const std::string versions = Slurp(root / "versions.bytes");
        EXPECT_TRUE(engine::VerifyEd25519(Slurp(dir / "key.pub"), SlurpBytes(root / "versions.bytes"),
                                          SlurpBytes(root / "versions.bytes.sig")));
        EXPECT_EQ(Slurp(root / "version_config.bytes"), "7|1|1.2.3|DevelopTest");
        // Every line: name|sha256 of the file|size; the manifest package itself is not listed.
        std::istringstream lines(versions);
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count) {
            const auto a = line.find('|'), b = line.rfind('|');
            const std::string name = line.substr(0, a);
            const std::string file = Slurp(root / name);
            EXPECT_EQ(line.substr(a + 1, b - a - 1), Sha256Hex(file)) << name;
            EXPECT_EQ(line.substr(b + 1), std::to_string(file.size())) << name;
            EXPECT_NE(name, "AssetBundles");
        }
        EXPECT_EQ(count, 12);
        EXPECT_TRUE(std::filesystem::exists(root / "AssetBundles"));
    }

    std::string error;
    ASSERT_TRUE(engine::GenerateEd25519KeyPair((dir / "other.pem").string(), (dir / "other.pub").string(), error));
    EXPECT_FALSE(engine::VerifyEd25519(Slurp(dir / "other.pub"), SlurpBytes(dir / "cli/server/AssetBundles/versions.bytes"),
                                       SlurpBytes(dir / "cli/server/AssetBundles/versions.bytes.sig")));
    EXPECT_NE(std::system((std::string(ZINTRA_PACK_EXE) + " " + (dir / "content").string() + " " + (dir / "cli").string() +
                           " > /dev/null 2>&1").c_str()),
              0);  // no key, no build
}

TEST_F(ContentBuild, SameContentGivesIdenticalFilesAndAChangeTouchesOnlyItsPackage) {
    pack::ContentBuildOptions options{dir / "content", dir / "again", dir / "key.pem"};
    ASSERT_TRUE(pack::BuildContent(options).ok());
    const auto first = dir / "out/streaming/AssetBundles", second = dir / "again/streaming/AssetBundles";
    for (const auto& e : std::filesystem::recursive_directory_iterator(first)) {
        if (e.is_regular_file()) {
            EXPECT_EQ(Slurp(e.path()), Slurp(second / std::filesystem::relative(e.path(), first))) << e.path();
        }
    }

    test::WriteFile(dir / "content/Data/f1.txt", "edited");
    auto changed = pack::BuildContent(options);
    ASSERT_TRUE(changed.ok());
    EXPECT_NE(Slurp(first / "data/f1_txt.assetbundle"), Slurp(second / "data/f1_txt.assetbundle"));
    EXPECT_EQ(Slurp(first / "data/f2_txt.assetbundle"), Slurp(second / "data/f2_txt.assetbundle"));
    EXPECT_EQ(Slurp(first / "ui/panel.assetbundle"), Slurp(second / "ui/panel.assetbundle"));
}

TEST_F(ContentBuild, ContentThatCannotBePackedIsRefusedWithAReason) {
    struct Case {
        const char* file;
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"UI/My Icon.png", "x", "would both be package"},  // collides with UI/MyIcon.png below
        {"UI/a,b.txt", "x", "cannot carry"},
        {"AssetsMap.bytes", "x", "reserves"},
        {".dependencies", "UI/Panel: UI/Nowhere\n", "not another package source"},
        {".dependencies", "UI/Panel UI/Common\n", "expected"},
    };
    for (const auto& c : cases) {
        test::TempDir tmp;
        test::WriteSampleContent(tmp / "content");
        test::WriteFile(tmp / "content/UI/MyIcon.png", "x");
        test::WriteFile(tmp / "content" / c.file, c.text);
        auto result = pack::BuildContent({tmp / "content", tmp / "out", dir / "key.pem"});
        EXPECT_FALSE(result.ok()) << c.file;
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << c.file << ": " << result.error;
    }
    auto noKey = pack::BuildContent({dir / "content", dir / "nokey", dir / "missing.pem"});
    EXPECT_FALSE(noKey.ok());
}

}  // namespace
}  // namespace zintra
