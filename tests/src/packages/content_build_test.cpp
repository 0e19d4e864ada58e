// The content build, through the zintra-pack program and through its library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <openssl/sha.h>

#include "engine/packages/ed25519.h"
#include "src/net/game_const.h"
#include "src/round/art/round_sprite_files.h"
#include "tests/src/packages/content_fixture.h"
#include "tests/support/program_run.h"

namespace zintra {
namespace {

// Reads the file in binary mode, so no byte is translated on the way in. A path that cannot be
// opened gives an empty string, not an error, and the checks that use it then fail on the
// comparison.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> SlurpBytes(const std::filesystem::path& p) {
    const std::string s = Slurp(p);
    return {s.begin(), s.end()};
}

// Lower-case hex of the SHA-256, 64 characters long, computed here with OpenSSL directly so that
// the digests in the version list are checked against something other than the build's own code.
std::string Sha256Hex(const std::string& data) {
    unsigned char digest[32];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    std::ostringstream out;
    // Each byte is written as two separate half bytes, which keeps leading zeros without any width
    // setting: 0x0a gives "0" and then "a". The shifts and masks yield ints, so the stream prints
    // numbers and not characters.
    for (unsigned char b : digest) out << std::hex << (b >> 4) << (b & 15);
    return out.str();
}

class ContentBuild : public test::ContentFixture {};

TEST_F(ContentBuild, ProgramWritesSignedVersionListsForTheAppAndTheServer) {
    // Both output streams of the program go to cli.log, which serves two purposes: the text is
    // searched below, and it is printed as the failure message when the exit status is not zero.
    const std::string cmd = std::string(ZINTRA_PACK_EXE) + " " + (dir / "content").string() + " " + (dir / "cli").string() +
                            " --key " + (dir / "key.pem").string() + " --build-number 7 --app-version 1.2.3 > " +
                            (dir / "cli.log").string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << Slurp(dir / "cli.log");
    EXPECT_NE(Slurp(dir / "cli.log").find("packed ui/panel.assetbundle"), std::string::npos);

    // The build writes one tree for the app and one for the server. Both must satisfy the same
    // checks, so a list that is right on only one side still fails.
    for (const char* side : {"streaming", "server"}) {
        const auto root = dir / "cli" / side / "AssetBundles";
        const std::string versions = Slurp(root / "versions.bytes");
        // The signature covers the exact bytes of versions.bytes, so the list is read as raw bytes
        // and never parsed or rewritten before the check.
        EXPECT_TRUE(engine::VerifyEd25519(Slurp(dir / "key.pub"), SlurpBytes(root / "versions.bytes"),
                                          SlurpBytes(root / "versions.bytes.sig")));
        // The first and third fields are the build number and app version given on the command
        // line. The other two were not given as options, so they are what the build fills in by
        // itself.
        EXPECT_EQ(Slurp(root / "version_config.bytes"), "7|1|1.2.3|DevelopTest");
        // Every line: name|sha256 of the file|size; the manifest package itself is not listed.
        std::istringstream lines(versions);
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count) {
            // The first and the last bar split the line. For ui/panel.assetbundle the name has 20
            // characters, so a is 20, the 64 digest characters start at 21, b is 85, and b - a - 1
            // gives 64 again.
            const auto a = line.find('|'), b = line.rfind('|');
            const std::string name = line.substr(0, a);
            const std::string file = Slurp(root / name);
            EXPECT_EQ(line.substr(a + 1, b - a - 1), Sha256Hex(file)) << name;
            EXPECT_EQ(line.substr(b + 1), std::to_string(file.size())) << name;
            EXPECT_NE(name, "AssetBundles");
        }
        // Eleven packages come from the sample tree (lua, three under ui, one under audio, six
        // under data). The twelfth is assetsmap_bytes.assetbundle, which the build adds. A new
        // package in the sample tree changes this number.
        EXPECT_EQ(count, 12);
        EXPECT_TRUE(std::filesystem::exists(root / "AssetBundles"));
    }

    std::string error;
    // A second, unrelated pair shows that acceptance depends on the key: the same list and
    // signature that passed above must fail with this public half.
    ASSERT_TRUE(engine::GenerateEd25519KeyPair((dir / "other.pem").string(), (dir / "other.pub").string(), error));
    EXPECT_FALSE(engine::VerifyEd25519(Slurp(dir / "other.pub"), SlurpBytes(dir / "cli/server/AssetBundles/versions.bytes"),
                                       SlurpBytes(dir / "cli/server/AssetBundles/versions.bytes.sig")));
    EXPECT_NE(std::system((std::string(ZINTRA_PACK_EXE) + " " + (dir / "content").string() + " " + (dir / "cli").string() +
                           " > /dev/null 2>&1").c_str()),
              0);  // no key, no build
}

// The development client carries the public half of the key pair its own build tree made, so a
// version list that zintra-pack signs with that pair is accepted, and nothing else is.
TEST_F(ContentBuild, TheClientsKeyChecksWhatTheDevelopmentKeySigns) {
    // The private key used below matches the client's built-in public key only when the build tree
    // made both. With a shipped key configured, the signature could not match, so the test is
    // skipped.
    if (!ZINTRA_CONTENT_KEY_IS_DEVELOPMENT) GTEST_SKIP() << "this build's settings name a shipped content key";
    const std::string cmd = std::string(ZINTRA_PACK_EXE) + " " + (dir / "content").string() + " " + (dir / "dev").string() +
                            " --key " + ZINTRA_DEV_PRIVATE_KEY + " > " + (dir / "dev.log").string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << Slurp(dir / "dev.log");
    const auto root = dir / "dev/server/AssetBundles";
    const std::vector<uint8_t> versions = SlurpBytes(root / "versions.bytes"), sig = SlurpBytes(root / "versions.bytes.sig");
    const std::string_view clientKey = GameConst::CONTENT_VERSION_PUBLIC_KEY();
    EXPECT_TRUE(engine::VerifyEd25519Hex(clientKey, versions, sig));

    auto tampered = versions;
    // Flips the lowest bit of the middle byte in a copy, leaving the list and its signature as
    // they were. One changed bit has to be enough for a refusal.
    tampered[tampered.size() / 2] ^= 1;
    EXPECT_FALSE(engine::VerifyEd25519Hex(clientKey, tampered, sig));
    // The list a build signs with any other key (the fixture's) is refused as well.
    EXPECT_FALSE(engine::VerifyEd25519Hex(clientKey, SlurpBytes(dir / "out/server/AssetBundles/versions.bytes"),
                                          SlurpBytes(dir / "out/server/AssetBundles/versions.bytes.sig")));
}

// The fixture has already built the same content into out, so that tree is the baseline and each
// build here goes to again. The baseline must stay untouched until the end, because the edited
// build is compared with it too.
TEST_F(ContentBuild, SameContentGivesIdenticalFilesAndAChangeTouchesOnlyItsPackage) {
    // The key is the fixture's as well. Ed25519 signatures are deterministic, so the signature
    // files can be compared byte for byte along with everything else.
    pack::ContentBuildOptions options{dir / "content", dir / "again", dir / "key.pem"};
    ASSERT_TRUE(pack::BuildContent(options).ok());
    const auto first = dir / "out/streaming/AssetBundles", second = dir / "again/streaming/AssetBundles";
    // Walks every regular file of the baseline and looks up the same relative path in the second
    // tree. A file missing there reads as empty and so differs from any baseline file that has
    // content.
    for (const auto& e : std::filesystem::recursive_directory_iterator(first)) {
        if (e.is_regular_file()) {
            EXPECT_EQ(Slurp(e.path()), Slurp(second / std::filesystem::relative(e.path(), first))) << e.path();
        }
    }

    // Overwrites one data file and builds again over the second tree. Only the package of f1.txt
    // may differ from the baseline; the neighbouring data file and the ui package must keep their
    // bytes, or clients would see changes where there are none.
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
    // Each row adds or replaces one file in an otherwise fixed tree and names a part of the
    // expected error. In the first row both icon names lose their spaces and capitals and become
    // ui/myicon_png.assetbundle. The comma is refused because the asset map separates package and
    // path with one, and AssetsMap.bytes would take the name of the map the build writes itself.
    const Case cases[] = {
        {"UI/My Icon.png", "x", "would both be package"},  // collides with UI/MyIcon.png below
        {"UI/a,b.txt", "x", "cannot carry"},
        {"AssetsMap.bytes", "x", "reserves"},
        {".dependencies", "UI/Panel: UI/Nowhere\n", "not another package source"},
        {".dependencies", "UI/Panel UI/Common\n", "expected"},
        {"Gen/.generate", "../escape.sh\n", "\"../escape.sh\" is not a script in its folder"},
        {"Gen/.generate", "missing.sh\n", "\"missing.sh\" is not a script in its folder"},
        {"Gen/.generate", "fail.sh\n", "Gen/fail.sh failed (exit status 3: no tool here)"},
        {"Gen/.generate", "clash.sh\n", "generated file \"Gen/a.txt\" has the name of a content file"},
        {"Gen/.generate", "builtin:no-such\n", "no built-in generator \"no-such\" (there are: round-sprites)"},
    };
    for (const auto& c : cases) {
        // Each case gets its own folder, so neither sources nor output of one case can cause the
        // error expected in another.
        test::TempDir tmp;
        test::WriteSampleContent(tmp / "content");
        // These files are present in every case. The icon collides only with the first row's file,
        // and the two scripts run only when a row's .generate names them.
        test::WriteFile(tmp / "content/UI/MyIcon.png", "x");
        test::WriteFile(tmp / "content/Gen/a.txt", "A");
        // Writes to the error stream and exits with 3; the expected reason contains both, so the
        // build must capture the script's error text as well as its status.
        test::WriteFile(tmp / "content/Gen/fail.sh", "echo 'no tool here' >&2\nexit 3\n");
        // The first argument is the folder the script generates into. The a.txt it writes there
        // has the same name as the content file Gen/a.txt above, and the build has to refuse this
        // instead of choosing one of them.
        test::WriteFile(tmp / "content/Gen/clash.sh", "echo generated > \"$1/a.txt\"\n");
        // Written last, so that a row for .dependencies replaces the file of the sample tree and
        // is not overwritten by it.
        test::WriteFile(tmp / "content" / c.file, c.text);
        auto result = pack::BuildContent({tmp / "content", tmp / "out", dir / "key.pem"});
        EXPECT_FALSE(result.ok()) << c.file;
        // Looks for the reason anywhere in the message, so the build may put more text around it.
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << c.file << ": " << result.error;
    }
    // The content is the fixture's, which has already been built successfully, so the key file
    // that does not exist is the only thing left to refuse.
    auto noKey = pack::BuildContent({dir / "content", dir / "nokey", dir / "missing.pem"});
    EXPECT_FALSE(noKey.ok());
}

// Every listing below `root`: what "untouched" compares.
std::vector<std::string> Listing(const std::filesystem::path& root) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != std::filesystem::recursive_directory_iterator();
         it.increment(ec))
        names.push_back(std::filesystem::relative(it->path(), root).generic_string() + (it->is_regular_file() ? "=" + Slurp(it->path()) : ""));
    std::sort(names.begin(), names.end());
    return names;
}

// Broken content and a key that cannot sign are refused before anything is written: the error
// names the file and the line, and the output folder of an earlier build stays as it was.
TEST_F(ContentBuild, BrokenScriptsLayoutsAndKeysAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* file;
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"Lua/Broken.lua", "local x = 1\nif x then\n", "Lua/Broken.lua:3: 'end' expected (to close 'if' at line 2)"},
        {"Lua/Deep/Call.lua", "return f(\n", "Lua/Deep/Call.lua:2: unexpected symbol near <eof>"},
        {"UI/Panel/panel.layout.json", "{\"format\": 1,\n \"root\": {\"name\": \"Panel\",}}",
         "UI/Panel/panel.layout.json: line 2, column 27: syntax error"},
        {"UI/Panel/panel.layout.json", "[1, 2]", "UI/Panel/panel.layout.json: the document is not an object"},
        {"UI/Panel/panel.layout.json", "{\"format\": 2, \"root\": {}}", "UI/Panel/panel.layout.json: \"format\" must be 1"},
        {"UI/Panel/panel.layout.json", "{\"format\": 1}", "\"root\" must be an object"},
    };
    const auto earlier = Listing(dir / "out");
    ASSERT_FALSE(earlier.empty());
    for (const auto& c : cases) {
        test::TempDir tmp;
        std::filesystem::copy(dir / "content", tmp / "content", std::filesystem::copy_options::recursive);
        test::WriteFile(tmp / "content" / c.file, c.text);
        auto result = pack::BuildContent({tmp / "content", dir / "out", dir / "key.pem"});
        EXPECT_FALSE(result.ok()) << c.file;
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << c.file << ": " << result.error;
        EXPECT_EQ(Listing(dir / "out"), earlier) << c.file << ": the output folder was touched";
    }
    // Files that are build instructions are neither packed nor checked.
    test::WriteFile(dir / "content/Lua/.notes.lua", "this is not Lua");
    EXPECT_TRUE(pack::BuildContent({dir / "content", dir / "hidden", dir / "key.pem"}).ok());

    test::WriteFile(dir / "not-a-key.pem", "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n");
    for (const char* key : {"missing.pem", "not-a-key.pem"}) {
        auto result = pack::BuildContent({dir / "content", dir / "out", dir / key});
        EXPECT_FALSE(result.ok()) << key;
        EXPECT_NE(result.error.find("the signing key cannot be used"), std::string::npos) << result.error;
        EXPECT_EQ(Listing(dir / "out"), earlier) << key << ": the output folder was touched";
    }
}

// zintra-pack says the same as its library and exits 1, and --generate-key keeps a key that is
// there unless told --force.
TEST_F(ContentBuild, ProgramRefusesBrokenContentAndKeepsExistingKeys) {
    std::string log;  // what the last run printed
    const auto run = [&](const std::string& args) {
        test::ProgramOutcome ran = test::RunProgram(std::string(ZINTRA_PACK_EXE) + " " + args);
        log = std::move(ran.out);
        return ran.exit;
    };
    test::WriteFile(dir / "content/Lua/Broken.lua", "return (\n");
    EXPECT_EQ(run((dir / "content").string() + " " + (dir / "broken").string() + " --key " + (dir / "key.pem").string()), 1);
    EXPECT_NE(log.find("zintra-pack: Lua/Broken.lua:2:"), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(dir / "broken"));

    const auto keys = dir / "keys";
    ASSERT_EQ(run("--generate-key " + keys.string()), 0) << log;
    const std::string first = Slurp(keys / "content-signing.pem");
    EXPECT_EQ(run("--generate-key " + keys.string()), 1);
    EXPECT_NE(log.find("already holds a content-signing key"), std::string::npos) << log;
    EXPECT_EQ(run("--generate-key " + keys.string() + " --if-missing"), 0);
    EXPECT_EQ(Slurp(keys / "content-signing.pem"), first);
    EXPECT_EQ(run("--generate-key " + keys.string() + " --force"), 0);
    EXPECT_NE(Slurp(keys / "content-signing.pem"), first);
    std::filesystem::remove(keys / "content-signing.pub.pem");  // half a pair is still a key
    EXPECT_EQ(run("--generate-key " + keys.string() + " --if-missing"), 1);
}

// With a cache of generated files, a recipe that did not change is not run again; a changed
// script is, and either way the same files are packed.
TEST_F(ContentBuild, GeneratedFilesAreKeptByTheirRecipe) {
    test::WriteFile(dir / "content/Gen/.generate", "make.sh\n");
    test::WriteFile(dir / "content/Gen/make.sh", "echo run >> \"" + (dir / "runs.txt").string() + "\"\necho one > \"$1/made.txt\"\n");
    pack::ContentBuildOptions options{dir / "content", dir / "cached", dir / "key.pem"};
    options.generatedCache = dir / "generated";
    const auto build = [&] {
        auto result = pack::BuildContent(options);
        EXPECT_TRUE(result.ok()) << result.error;
        return Slurp(dir / "cached/staging/Gen/made.txt");
    };
    EXPECT_EQ(build(), "one\n");
    EXPECT_EQ(build(), "one\n");
    EXPECT_EQ(Slurp(dir / "runs.txt"), "run\n");
    test::WriteFile(dir / "content/Gen/make.sh", "echo run >> \"" + (dir / "runs.txt").string() + "\"\necho two > \"$1/made.txt\"\n");
    EXPECT_EQ(build(), "two\n");
    EXPECT_EQ(Slurp(dir / "runs.txt"), "run\nrun\n");
    options.generatorIdentity = "another program";
    EXPECT_EQ(build(), "two\n");
    EXPECT_EQ(Slurp(dir / "runs.txt"), "run\nrun\nrun\n");
}

// Joins the asset lists of all packages into one, for tests that ask whether something was packed
// and not where.
std::vector<std::string> AllAssets(const pack::ContentBuildResult& result) {
    std::vector<std::string> assets;
    for (const auto& p : result.packages) assets.insert(assets.end(), p.assets.begin(), p.assets.end());
    return assets;
}

// Compares whole entries, not parts of them: a log line that merely contains the wanted text does
// not count.
bool Has(const std::vector<std::string>& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST_F(ContentBuild, GeneratedAssetsArePackedFromTheStagingCopyAndTheirScriptsAreNot) {
    // The line starting with # is a comment; only make.sh is run. Naming the script here is also
    // what keeps it out of the packages, while kept.txt beside it is packed as usual.
    test::WriteFile(dir / "content/Gen/.generate", "# made at build time\nmake.sh\n");
    // One file goes directly into the output folder and one into a subfolder, to show that
    // generated trees are picked up at any depth.
    test::WriteFile(dir / "content/Gen/make.sh", "echo made > \"$1/made.txt\"\nmkdir -p \"$1/deep\"\necho more > \"$1/deep/more.txt\"\n");
    test::WriteFile(dir / "content/Gen/kept.txt", "kept");
    // Planted in the staging folder before the build. If the build did not clear old staging
    // files, this one would be packed although no source or script accounts for it.
    test::WriteFile(dir / "out/staging/Gen/stale.txt", "from an earlier run");
    std::vector<std::string> lines;
    // The callback receives a view, so each line is copied into a string to outlive the call.
    auto result = pack::BuildContent({dir / "content", dir / "out", dir / "key.pem"},
                                     [&](std::string_view line) { lines.emplace_back(line); });
    ASSERT_TRUE(result.ok()) << result.error;
    const auto assets = AllAssets(result);
    for (const char* asset : {"Gen/made.txt", "Gen/deep/more.txt", "Gen/kept.txt"}) EXPECT_TRUE(Has(assets, asset)) << asset;
    EXPECT_FALSE(Has(assets, "Gen/make.sh"));
    EXPECT_FALSE(Has(assets, "Gen/stale.txt"));
    EXPECT_TRUE(Has(lines, "generating with Gen/make.sh"));
    // The staging copy remains after the build. The newline is the one echo adds.
    EXPECT_EQ(Slurp(dir / "out/staging/Gen/made.txt"), "made\n");
}

// The game's own content: its sounds are synthesised into the staging copy and packed by name.
TEST_F(ContentBuild, TheGameContentPacksItsSynthesisedSounds) {
    const std::filesystem::path content = std::filesystem::path(ZINTRA_SOURCE_DIR) / "content";
    {
        // Without the tools the build stops and says which one is missing.
        const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
        // Scripts started by the build inherit this process's environment, so an unusable PATH
        // hides the tools from them. The old value was copied first because setenv may invalidate
        // the pointer getenv returned, and it is restored before any check.
        setenv("PATH", "/nonexistent", 1);
        auto result = pack::BuildContent({content, dir / "no-tools", dir / "key.pem"});
        setenv("PATH", path.c_str(), 1);
        EXPECT_FALSE(result.ok());
        EXPECT_NE(result.error.find("Audio/make-sounds.sh failed"), std::string::npos) << result.error;
        EXPECT_NE(result.error.find("sox is missing"), std::string::npos) << result.error;
    }
    // Comes after the check without tools, so that half runs on every machine and only the real
    // synthesis needs sox and lame.
    if (std::system("command -v sox >/dev/null && command -v lame >/dev/null") != 0)
        GTEST_SKIP() << "the sounds are made with sox and lame";
    auto result = pack::BuildContent({content, dir / "game", dir / "key.pem"});
    ASSERT_TRUE(result.ok()) << result.error;
    const auto assets = AllAssets(result);
    for (const char* clip : {"01", "02", "03", "04", "11", "12", "13_1", "13_2", "13_3", "14_1", "14_2", "14_3", "14_4",
                             "15", "16", "19", "20_1", "20_2"})
        EXPECT_TRUE(Has(assets, "Audio/" + std::string(clip) + ".mp3")) << clip;
    EXPECT_FALSE(Has(assets, "Audio/make-sounds.sh"));
    const std::string versions = Slurp(dir / "game/streaming/AssetBundles/versions.bytes");
    // The bar after the name makes sure the name ends there and is a field of the list, not part
    // of a longer name.
    EXPECT_NE(versions.find("audio/11_mp3.assetbundle|"), std::string::npos);
    // Synthesised once more, the clips come out byte for byte the same: no sound package is
    // downloaded again because the build ran again.
    ASSERT_TRUE(pack::BuildContent({content, dir / "again", dir / "key.pem"}).ok());
    // The list holds the digest and size of each package, so comparing the two lists compares all
    // the packages at once.
    EXPECT_EQ(Slurp(dir / "again/streaming/AssetBundles/versions.bytes"), versions);
}


// The round's sprites, drawn by the generator built into the build, exactly as the client would
// draw them in memory: every picture the round may need, lossless, and the same bytes every time.
TEST_F(ContentBuild, TheRoundSpritesAreDrawnByTheBuildAndPackedAsTheyAreGenerated) {
    const std::filesystem::path game = std::filesystem::path(ZINTRA_SOURCE_DIR) / "content/Round/Sprites";
    test::WriteFile(dir / "content/Round/Sprites/.package", "");
    // Uses the game's own .generate, so the test follows the real content if that file changes.
    test::WriteFile(dir / "content/Round/Sprites/.generate", Slurp(game / ".generate"));
    std::vector<std::string> lines;
    auto result = pack::BuildContent({dir / "content", dir / "out", dir / "key.pem"},
                                     [&](std::string_view line) { lines.emplace_back(line); });
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(Has(lines, "generating with builtin:round-sprites into Round/Sprites"));
    ASSERT_TRUE(pack::BuildContent({dir / "content", dir / "again", dir / "key.pem"}).ok());
    const std::string package = std::string("streaming/AssetBundles/") + art::kRoundSpritesPackage;
    EXPECT_EQ(Slurp(dir / "out" / package), Slurp(dir / "again" / package));

    const auto generated = art::GenerateAllRoundSprites();
    const auto assets = AllAssets(result);
    // Checks that everything generated was packed. It cannot notice a picture the generator has
    // stopped making, which is why fixed names are checked as well.
    for (const auto& [name, sprite] : *generated)
        EXPECT_TRUE(Has(assets, std::string(art::kRoundSpritesFolder) + "/" + name + ".png")) << name;
    for (const char* name : {"bubble_teal", "bubble_teal_plain", "bubble_rainbow", "bubble_boom", "aim_dot", "life_on",
                             "life_off", "swap_button", "pause_button", "help_button", "fx_explosion", "fx_boom"})
        EXPECT_TRUE(generated->contains(name)) << name;

    // Read back through the package manager, every picture has the generated pixels.
    Initialize();
    // Loads from out/streaming, which the fixture set as the streaming folder. The manager is
    // initialised only after the build above, so it sees the sprite package.
    AssetBundleAsyncLoader* loader = manager()->LoadAssetBundleAsync(art::kRoundSpritesPackage, engine::AssetType::Sprite);
    ASSERT_TRUE(RunUntil([&] { return loader->IsDone(); }));
    loader->Dispose();
    // The manager keeps the package's assets by asset path once it has loaded them.
    std::size_t compared = 0;
    for (const auto& path : manager()->assetsPathMapping->GetAllAssetNames(art::kRoundSpritesPackage)) {
        const CachedAsset* cached = manager()->GetAssetCache(path);
        ASSERT_TRUE(cached) << path;
        auto sprite = std::dynamic_pointer_cast<engine::Sprite>(cached->asset);
        ASSERT_TRUE(sprite && sprite->texture) << path;
        // The sprite's name must be the generator's key, without folder or extension; at() throws
        // for an unknown name, which also fails the test.
        const auto& want = *generated->at(sprite->name)->texture;
        EXPECT_EQ(sprite->texture->width, want.width) << sprite->name;
        EXPECT_EQ(sprite->texture->height, want.height) << sprite->name;
        // Compared inside EXPECT_TRUE so that a failure names the sprite instead of printing pixel
        // data.
        EXPECT_TRUE(sprite->texture->rgba == want.rgba) << sprite->name << " differs from the generated picture";
        ++compared;
    }
    // Without this count, an empty or short asset list would let the loop pass with pictures left
    // unchecked.
    EXPECT_EQ(compared, generated->size());
}

}  // namespace
}  // namespace zintra
