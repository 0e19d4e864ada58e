/*
 * Follows a picked picture from base64 text to the sprite handed to the script. The helpers
 * produce real PNG and JPEG bytes with SDL_image and encode them with OpenSSL, so the code under
 * test decodes genuine files. The decoder is tested alone first; then the fixture stores a picker
 * callback with Pick and feeds it through the plugin or directly through OnPickImageFinsh.
 */
#include "src/platform/picked_image.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <openssl/evp.h>

#include "tests/src/platform/bridge_fixture.h"

namespace zintra {
namespace {

std::string Base64(const std::vector<std::uint8_t>& bytes) {
    // Every started group of 3 bytes becomes 4 characters, plus one for the terminating zero that
    // EVP_EncodeBlock writes. For 5 bytes that is 4 * (7 / 3) + 1 = 9, and the returned length 8
    // cuts the zero off again.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// A 3×2 image whose pixel (x, y) is (x*80, y*100, 7, 255), encoded as PNG or JPEG.
std::vector<std::uint8_t> EncodedImage(bool png) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // Rows are found by pitch, not by width * 4, because SDL may pad them.
            auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = static_cast<std::uint8_t>(x * 80);
            p[1] = static_cast<std::uint8_t>(y * 100);
            p[2] = 7;
            p[3] = 255;
        }
    std::vector<std::uint8_t> bytes(64 * 1024);
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 0 tells SDL_image not to close the stream, since its position is still needed: after
    // saving, it equals the number of bytes written.
    const int rc = png ? IMG_SavePNG_RW(s, rw, 0) : IMG_SaveJPG_RW(s, rw, 0, 95);
    const auto size = SDL_RWtell(rw);
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    EXPECT_EQ(rc, 0) << SDL_GetError();
    bytes.resize(static_cast<std::size_t>(size));
    return bytes;
}

// Line breaks are skipped, and what remains must consist of full groups of four. Padding is
// allowed only at the end of the last group and at most twice: in "Y===" one character carries 6
// bits, too few for a byte. Empty text is valid and gives no bytes, unlike a failure, which gives
// nullopt.
TEST(DecodeBase64Bytes, StandardAlphabetWithPaddingAndLineBreaks) {
    struct Case {
        const char* text;
        std::optional<std::string> bytes;
    } cases[] = {
        {"YWJj", "abc"},
        {"YWI=", "ab"},
        {"YQ==", "a"},
        {"", ""},
        {"YWJj\nYWJj\r\n", "abcabc"},
        {"+/8=", "\xfb\xff"},
        {"YWJ", std::nullopt},
        {"YW=j", std::nullopt},
        {"Y===", std::nullopt},
        {"YW!j", std::nullopt},
        {"YW-j", std::nullopt},  // URL-safe alphabet is another encoding
        {"YWJj====", std::nullopt},
    };
    for (const auto& c : cases) {
        auto got = DecodeBase64Bytes(c.text);
        ASSERT_EQ(got.has_value(), c.bytes.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(std::string(got->begin(), got->end()), *c.bytes) << c.text;
        }
    }
}

struct PickedImageTest : test::BridgeFixture {
    int calls = 0;
    std::shared_ptr<engine::Sprite> sprite;
    std::string text;
    // The counter tells a callback that never came from one that came with an empty sprite.
    // Nothing is reported until an image arrives.
    void Pick() {
        bridge().PickerImage([this](std::shared_ptr<engine::Sprite> s, const std::string& t) {
            ++calls;
            sprite = std::move(s);
            text = t;
        });
    }
};

TEST_F(PickedImageTest, PngBecomesAWholeCentredSpriteWithItsPixels) {
    Pick();
    const std::string b64 = Base64(EncodedImage(true));
    // Takes the full route: the plugin queues the message and the frame below delivers it to the
    // bridge.
    plugin->Send(b64, AndroidExt::ACTION_BACK_IMG_PICKER);
    world.Frame();
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(sprite && sprite->texture);
    EXPECT_EQ(text, b64);
    EXPECT_EQ(sprite->texture->width, 3);
    EXPECT_EQ(sprite->texture->height, 2);
    EXPECT_EQ(sprite->rect.w, 3);
    EXPECT_EQ(sprite->rect.h, 2);
    EXPECT_FLOAT_EQ(sprite->pivot.x, 0.5f);
    EXPECT_FLOAT_EQ(sprite->pivot.y, 0.5f);
    const auto& px = sprite->texture->rgba;
    // Four bytes per pixel with no row padding. Pixel (2, 1) therefore starts at (1 * 3 + 2) * 4 =
    // 20 and must hold 2 * 80 = 160 and 1 * 100 = 100.
    ASSERT_EQ(px.size(), 3u * 2u * 4u);
    // pixel (2, 1): rows top to bottom
    EXPECT_EQ(px[(1 * 3 + 2) * 4 + 0], 160);
    EXPECT_EQ(px[(1 * 3 + 2) * 4 + 1], 100);
    EXPECT_EQ(px[(1 * 3 + 2) * 4 + 2], 7);
    EXPECT_EQ(px[(1 * 3 + 2) * 4 + 3], 255);
}

TEST_F(PickedImageTest, JpegFromACameraWithWrappedBase64) {
    Pick();
    std::string b64 = Base64(EncodedImage(false));
    // Breaks the text after every 76 characters. The step is 77 because each inserted break shifts
    // the rest by one: 76, 153, 230.
    for (std::size_t at = 76; at < b64.size(); at += 77) b64.insert(at, "\n");
    bridge().OnPickImageFinsh(b64);
    ASSERT_EQ(calls, 1);
    // Only the size is compared, since JPEG is lossy and would not return the exact pixels.
    EXPECT_EQ(sprite->texture->width, 3);
    EXPECT_EQ(sprite->texture->height, 2);
}

TEST_F(PickedImageTest, BadImagesStopBeforeTheScriptIsCalled) {
    Pick();
    // The first 20 bytes of a PNG end inside its header chunk, right after the width. That text is
    // valid base64 with a true PNG signature, so it fails only in the image decoder.
    const auto png = EncodedImage(true);
    const std::string bad[] = {"not base64!", "", Base64({'h', 'e', 'l', 'l', 'o'}),
                               Base64(std::vector<std::uint8_t>(png.begin(), png.begin() + 20))};
    for (const auto& text : bad) bridge().OnPickImageFinsh(text);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace zintra
