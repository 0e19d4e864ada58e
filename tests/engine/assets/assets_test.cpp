/*
 * Feeds the asset decoders small pictures and texts made in memory, some whole and some damaged in
 * one chosen place, and checks what comes back. A refusal is expected as an empty result with a
 * reason, not as an exception, and several tests look for a word of that reason to be sure that
 * the right check fired. The path tests cover the rules for asset names, and the last test applies
 * them to real files in a temporary folder.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/asset_source.h"
#include "engine/assets/decode.h"
#include "engine/assets/decode_picture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_png.h"
#include "tests/support/test_webp.h"

namespace engine {
namespace {

// 128 is the alpha of the pixels, which lets a test tell a kept alpha from one filled in as
// opaque.
std::vector<std::uint8_t> MakePng(int w = 3, int h = 2) { return zintra::test::MakePng(w, h, 128); }

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(DecodeAsset, PngBecomesRgbaRowsFromTheTop) {
    auto result = DecodeAsset("UI/dot.png", MakePng(), AssetType::Sprite);
    auto sprite = AssetAs<Sprite>(result.asset);
    ASSERT_TRUE(sprite) << result.error;
    EXPECT_EQ(sprite->name, "dot");
    EXPECT_EQ(sprite->rect.w, 3);
    EXPECT_EQ(sprite->rect.h, 2);
    const auto& px = sprite->texture->rgba;
    ASSERT_EQ(px.size(), 3u * 2u * 4u);
    // The pixel starts at byte (1 * 3 + 2) * 4 = 20 and its alpha is byte 23, the last of the 24.
    // Rows stored from the bottom would put the picture's top row here.
    EXPECT_EQ(px[(1 * 3 + 2) * 4 + 0], 21);  // x = 2, y = 1
    EXPECT_EQ(px[(1 * 3 + 2) * 4 + 1], 20);
    EXPECT_EQ(px[(1 * 3 + 2) * 4 + 3], 128);
}

// Each case pairs bytes or a file name with a type they don't fit. A failed decode must give both
// an empty asset and a reason.
TEST(DecodeAsset, BadInputIsAnErrorNotACrash) {
    struct Case { const char* path; std::string bytes; AssetType type; };
    const Case cases[] = {
        {"a.png", "not a png", AssetType::Texture},
        {"a.png", "", AssetType::Sprite},
        {"a.layout.json", "{broken", AssetType::Layout},
        {"a.json", "[1, 2]", AssetType::Manifest},
        {"a.txt", "x", AssetType::AudioClip},
    };
    for (const Case& c : cases) {
        auto result = DecodeAsset(c.path, Bytes(c.bytes), c.type);
        EXPECT_FALSE(result.asset) << c.path;
        EXPECT_FALSE(result.error.empty()) << c.path;
    }
    // A truncated PNG keeps its signature but loses its data.
    auto png = MakePng();
    png.resize(png.size() / 2);
    EXPECT_FALSE(DecodeAsset("a.png", png, AssetType::Texture).asset);
}

TEST(DecodeAsset, NamesAndNaturalTypes) {
    EXPECT_EQ(AssetNameOf("Audio/13_1.mp3"), "13_1");
    // ".layout.json" is dropped as one ending; cutting at the last dot would leave "Round.layout".
    EXPECT_EQ(AssetNameOf("UI/Round.layout.json"), "Round");
    EXPECT_EQ(AssetNameOf("noext"), "noext");
    EXPECT_EQ(NaturalAssetType("x/Y.PNG"), AssetType::Sprite);
    EXPECT_EQ(NaturalAssetType("x/y.ogg"), AssetType::AudioClip);
    EXPECT_EQ(NaturalAssetType("x/y.layout.json"), AssetType::Layout);
    // The dot belongs to the folder, so the file has no extension and counts as text.
    EXPECT_EQ(NaturalAssetType("x.v/y"), AssetType::Text);
}

TEST(DecodeAtlas, FramesBecomeSpritesAndOutOfBoundsFramesAreRefused) {
    // The picture is 3 x 2: "a" takes columns 0 and 1, and "b" the one column left.
    auto ok = DecodeAtlas("bubbles", MakePng(),
                          Bytes(R"({"frames":[{"name":"a","x":0,"y":0,"w":2,"h":2},{"name":"b","x":2,"y":0,"w":1,"h":1,"pivot":[0,1]}]})"));
    auto atlas = AssetAs<Atlas>(ok.asset);
    ASSERT_TRUE(atlas) << ok.error;
    ASSERT_EQ(atlas->sprites.size(), 2u);
    ASSERT_TRUE(atlas->Find("b"));
    EXPECT_EQ(atlas->Find("b")->pivot.y, 1.0f);
    // Compares pointers: the sprites share the atlas's texture and hold no copies of it.
    EXPECT_EQ(atlas->Find("b")->texture, atlas->texture);
    EXPECT_FALSE(atlas->Find("c"));

    // Starts at column 2 and is 2 wide, so it would end at 4 in a picture 3 wide.
    auto bad = DecodeAtlas("bubbles", MakePng(), Bytes(R"({"frames":[{"name":"a","x":2,"y":0,"w":2,"h":2}]})"));
    EXPECT_FALSE(bad.asset);
    EXPECT_NE(bad.error.find("outside"), std::string::npos);
}

TEST(DecodeAtlas, FrameFieldsOfTheWrongTypeOrSizeAreRefusedNotThrown) {
    // A string for a number, a width above the largest 32-bit int (2147483647), an x and w that
    // each fit but overflow when added as ints, and a fraction.
    for (const char* frames : {R"({"frames":[{"name":"a","x":"0","w":1,"h":1}]})",
                               R"({"frames":[{"name":"a","x":0,"w":3000000000,"h":1}]})",
                               R"({"frames":[{"name":"a","x":2147483647,"w":2147483647,"h":1}]})",
                               R"({"frames":[{"name":"a","x":0.5,"w":1,"h":1}]})"}) {
        // Declared outside the macro, which runs its statement in a block of its own, so that the
        // checks below can see it.
        DecodeResult result;
        EXPECT_NO_THROW(result = DecodeAtlas("bubbles", MakePng(), Bytes(frames)));
        EXPECT_FALSE(result.asset) << frames;
        EXPECT_FALSE(result.error.empty()) << frames;
    }
}

TEST(DecodeAsset, APngClaimingAHugeSizeIsRefusedBeforeDecoding) {
    auto png = MakePng();
    // The width follows the 8-byte signature and the chunk's length and type, 4 bytes each, and is
    // big-endian: 0x00100000. The chunk's checksum no longer matches, so "too large" has to come
    // from reading the header before the decoder sees it.
    png[16] = 0x00, png[17] = 0x10, png[18] = 0x00, png[19] = 0x00;  // width 1048576
    auto result = DecodeAsset("UI/huge.png", png, AssetType::Texture);
    EXPECT_FALSE(result.asset);
    EXPECT_NE(result.error.find("too large"), std::string::npos);
}

TEST(AssetPath, OnlyUnsafeCharactersAreRefusedWithAReason) {
    // The NUL case needs its explicit length, or the string would end at "a". "etc" is a separate
    // literal because its "e" would otherwise be read as part of the hex escape before it.
    const std::pair<std::string, std::string> refused[] = {
        {"a|b", "separator"}, {"a,b", "separator"}, {"a\nb", "control"}, {"a\tb", "control"},
        {std::string("a\0b", 3), "control"}, {"a\x7f", "control"}, {"a\xc2\x85", "UTF-8"},
        {"a/ /b", "blank"}, {"caf\xc3", "UTF-8"}, {"\xc0\xaf" "etc", "UTF-8"}, {"\xed\xa0\x80", "UTF-8"},
        {"\xff", "UTF-8"}, {"a:b", "drive"}, {"a\\b", "backslash"},
    };
    for (const auto& [name, reason] : refused)
        EXPECT_NE(std::string(AssetPathProblem(name)).find(reason), std::string::npos) << name;
    // An accepted path gives an empty string, not null. Percent signs are taken literally, so
    // "%2e%2e" is not read as "..", and dots count only when they make up a whole segment: "..a"
    // passes.
    for (const char* harmless : {"UI/My Panel (2)/a@2x.png", "caf\xc3\xa9/\xe5\x90\x8d\xf0\x9f\x8e\x88.png", "a~b", "it's",
                                 "a=b&c!", "[1]{2}", "100%.png", "a%2e%2e/b", "..a/b..", "$HOME"})
        EXPECT_EQ(*AssetPathProblem(harmless), '\0') << harmless;
    // One character over the limit, and harmless otherwise, so only the length can refuse it.
    EXPECT_FALSE(IsSafeAssetPath(std::string(kMaxAssetPathLength + 1, 'a')));
}

TEST(AssetPath, OnlyPlainRelativePathsAreSafe) {
    const std::pair<const char*, bool> cases[] = {
        {"UI/Round/bubble.png", true}, {"a", true}, {"", false}, {"/etc/passwd", false},
        {"../x", false}, {"a/../../x", false}, {"a/./b", false}, {"a//b", false},
        {"C:/x", false}, {"http://h/x", false}, {"a\\b", false}, {"a/", false},
    };
    // "a/../../x" climbs out of the root halfway through, so looking at the start of a path alone
    // would not do.
    for (const auto& [path, safe] : cases) EXPECT_EQ(IsSafeAssetPath(path), safe) << path;
}

TEST(DecodePicture, PngJpegAndWebpAreToldApartByTheirBytes) {
    const std::vector<std::uint8_t> pictures[] = {zintra::test::MakePng(4, 2), zintra::test::MakeJpeg(), zintra::test::WebpLossy(),
                                                  zintra::test::WebpLossless()};
    for (std::size_t i = 0; i < std::size(pictures); ++i) {
        std::string error;
        // The name has no extension, which leaves only the bytes to tell the format by.
        auto t = DecodePicture("avatar", pictures[i], error);
        ASSERT_TRUE(t) << i << ": " << error;
        EXPECT_EQ(t->width, 4) << i;
        EXPECT_EQ(t->height, 2) << i;
        EXPECT_EQ(t->rgba.size(), 4u * 2u * 4u) << i;
    }
}

TEST(DecodePicture, HugeClaimsAndOtherBytesAreRefusedWithAReason) {
    // Rewrites the size in a real JPEG's first baseline (C0) or progressive (C2) frame header and
    // leaves the rest alone. The search starts after the two-byte start marker, and its bound
    // keeps every byte written below inside the data.
    auto jpegOf = [](int w, int h) {
        auto jpeg = zintra::test::MakeJpeg();
        // The frame header's height and width follow its marker, length and precision.
        for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
            if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
                // Height comes before width, each with its high byte first: a width of 9000 is
                // 0x2328, stored as 0x23, 0x28.
                jpeg[i + 5] = static_cast<std::uint8_t>(h >> 8), jpeg[i + 6] = static_cast<std::uint8_t>(h);
                jpeg[i + 7] = static_cast<std::uint8_t>(w >> 8), jpeg[i + 8] = static_cast<std::uint8_t>(w);
                break;
            }
        return jpeg;
    };
    // An extended WebP whose canvas claims 16384 x 16384.
    std::vector<std::uint8_t> vp8x = {'R', 'I', 'F', 'F', 22, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'X',
                                      10, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x3F, 0, 0xFF, 0x3F, 0};
    // The RIFF size of 4 covers just the "WEBP" tag, so no chunk follows to take a size from.
    const std::vector<std::uint8_t> riffOnly = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P'};
    const std::vector<std::uint8_t> html = {'<', 'h', 't', 'm', 'l', '>'};
    // 9000 x 10 is only 90,000 pixels but has a very long side; 6000 x 6000 has shorter sides but
    // 36 million pixels.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"a JPEG of 9000 x 10", jpegOf(9000, 10), "too large"},
        {"a JPEG of 6000 x 6000", jpegOf(6000, 6000), "too large"},
        {"a WebP canvas of 16384 x 16384", vp8x, "too large"},
        {"a WebP without a picture", riffOnly, "unreadable WebP header"},
        {"a JPEG start alone", {0xFF, 0xD8, 0xFF}, "unreadable JPEG header"},
        {"an HTML page", html, "not a PNG, JPEG or WebP picture"},
        {"nothing", {}, "not a PNG, JPEG or WebP picture"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(DecodePicture("bad", c.bytes, error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

// libpng believes a chunk's length: a few hundred bytes that claim a 4 GB chunk kept it
// checksumming memory for tens of seconds. Every chunk must lie within the bytes, up to IEND.
TEST(DecodePng, AChunkThatRunsPastTheBytesOrAMissingEndIsRefused) {
    const std::vector<std::uint8_t> png = MakePng();
    std::string error;
    // The untouched picture must pass first, so that the refusals below can come only from the
    // edits.
    ASSERT_TRUE(DecodePng("whole", png, error)) << error;

    std::vector<std::uint8_t> huge = png;  // IHDR's length, which follows the signature
    // The length is big-endian, 0xFFFFFFF0. Added in 32 bits to the 8 bytes before the chunk and
    // the 12 around its data, it wraps to 4 and would seem to fit, so the check must not overflow.
    huge[8] = 0xFF, huge[9] = 0xFF, huge[10] = 0xFF, huge[11] = 0xF0;
    std::vector<std::uint8_t> noEnd(png.begin(), png.end() - 12);  // IEND is the last 12 bytes
    // Takes the 12 bytes of IEND and 8 more from the chunk before, whose length then reaches past
    // the end. `noEnd` stops exactly between two chunks, hence its different error.
    std::vector<std::uint8_t> cut(png.begin(), png.end() - 20);
    struct Case { const char* what; std::vector<std::uint8_t> bytes; const char* error; } cases[] = {
        {"a chunk of 4 GB in a few bytes", huge, "runs past the end of the picture"},
        {"no IEND", noEnd, "ends before its IEND chunk"},
        {"cut inside its last data", cut, "runs past the end of the picture"},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(DecodePng("bad", c.bytes, error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        // The general entry must refuse the same bytes, so the chunk check can't be passed by
        // going through it.
        EXPECT_FALSE(DecodePicture("bad", c.bytes, error)) << c.what;
    }
}

TEST(FolderAssetSource, ServesFilesBelowItsRootOnly) {
    zintra::test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "content/UI");
    {
        std::ofstream(dir.path() / "content/UI/hello.txt") << "hi";
        // This file really exists beside the root, so the refusals of "../secret.txt" below are
        // due to the path and not to a missing file.
        std::ofstream(dir.path() / "secret.txt") << "no";
        auto png = MakePng();
        std::ofstream(dir.path() / "content/UI/dot.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    FolderAssetSource source(dir.path() / "content");
    auto text = AssetAs<TextAsset>(source.Load("UI/hello.txt", AssetType::Text));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "hi");
    EXPECT_TRUE(AssetAs<Sprite>(source.Load("UI/dot.png", AssetType::Sprite)));
    EXPECT_FALSE(source.Load("UI/missing.txt", AssetType::Text));
    EXPECT_FALSE(source.Load("../secret.txt", AssetType::Text));
    // The file is there, but its text is no picture: asking for the wrong type gives nothing.
    EXPECT_FALSE(source.Load("UI/hello.txt", AssetType::Sprite));
    // Asking first finds the same files, without a report for the missing one.
    EXPECT_TRUE(source.Contains("UI/hello.txt"));
    EXPECT_FALSE(source.Contains("UI/missing.txt"));
    EXPECT_FALSE(source.Contains("../secret.txt"));
    // A folder is not an asset, even though the path exists.
    EXPECT_FALSE(source.Contains("UI"));
}

}  // namespace
}  // namespace engine
