/*
 * Checks the drawn round pictures pixel by pixel: the seven colours must differ in both body
 * colour and symbol, and a symbol must still read when its bubble is cut in half. A symbol is
 * isolated by drawing the bubble with and without it and comparing the two, so no reference images
 * are needed. The masks are then counted against limits that scale with the picture size. The
 * later tests generate whole sprite sets and probe single pixels, four values to a pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <tuple>

#include "src/round/art/round_art.h"

namespace zintra::art {
namespace {

constexpr int kPx = 64;

// The pixels of the symbol: where the bubble with its symbol differs from the plain bubble.
std::vector<bool> SymbolMask(int colour) {
    // Both pictures are dereferenced unchecked, and DrawBubble returns null for a kind it has no
    // picture for (42, in the last test), so pass only 0 to 6.
    auto with = DrawBubble(colour, true, kPx), without = DrawBubble(colour, false, kPx);
    std::vector<bool> mask(kPx * kPx);
    for (int i = 0; i < kPx * kPx; ++i) {
        int d = 0;
        // The widest gap among red, green and blue decides, with alpha left out: gaps of 10, 61
        // and 0 give 61 and mark the pixel, while a widest gap of 60 does not.
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(with->rgba[i * 4 + c] - without->rgba[i * 4 + c]));
        mask[i] = d > 60;
    }
    return mask;
}

int Differing(const std::vector<bool>& a, const std::vector<bool>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

TEST(RoundArt, EveryColourHasItsOwnBodyColourAndItsOwnSymbol) {
    std::vector<std::vector<bool>> masks;
    std::set<std::tuple<int, int, int>> bodies;
    for (int colour = 0; colour < 7; ++colour) {
        masks.push_back(SymbolMask(colour));
        const Rgba c = ColourOf(colour);
        bodies.insert({c.r, c.g, c.b});
        int symbolPixels = 0;
        for (bool b : masks.back()) symbolPixels += b;
        EXPECT_GT(symbolPixels, kPx * kPx / 40) << "colour " << colour << " shows a symbol";
    }
    EXPECT_EQ(bodies.size(), 7u);
    // Each of the 21 pairs is compared once; at 64 pixels a side, two masks must differ in more
    // than 4096 / 50 = 81 places.
    for (int a = 0; a < 7; ++a)
        for (int b = a + 1; b < 7; ++b)
            EXPECT_GT(Differing(masks[a], masks[b]), kPx * kPx / 50) << "symbols " << a << " and " << b << " look alike";
}

TEST(RoundArt, SymbolsAreMirrorSymmetricSoHalfBubblesStayReadable) {
    for (int colour = 0; colour < 7; ++colour) {
        const auto mask = SymbolMask(colour);
        int asymmetric = 0;
        // Column x is held against column 63 - x, so each mirrored pair counts once; fewer than 32
        // of the 2048 pairs may differ.
        for (int y = 0; y < kPx; ++y)
            for (int x = 0; x < kPx / 2; ++x) asymmetric += mask[y * kPx + x] != mask[y * kPx + (kPx - 1 - x)];
        EXPECT_LT(asymmetric, kPx / 2) << "colour " << colour;
    }
}

TEST(RoundArt, TheSettingTurnsTheSymbolsOffAndTheSetIsComplete) {
    auto on = GenerateRoundSprites({true, kPx});
    auto off = GenerateRoundSprites({false, kPx});
    for (const char* name : {"bubble_blue", "bubble_green", "bubble_pink", "bubble_purple", "bubble_red",
                             "bubble_yellow", "bubble_teal", "bubble_rainbow", "bubble_boom", "aim_dot", "life_on",
                             "life_off", "bubble_bg", "swap_button", "pause_button", "help_button", "tip_panel",
                             "fx_explosion", "fx_boom"}) {
        ASSERT_TRUE(on->count(name)) << name;
        const auto& s = on->at(name);
        ASSERT_TRUE(s->texture);
        EXPECT_EQ(s->rect.w, s->texture->width) << name;
        EXPECT_EQ(s->texture->rgba.size(), static_cast<std::size_t>(s->texture->width * s->texture->height * 4));
    }
    // Centre pixel: the symbol's white with symbols, the body colour without.
    const auto centre = [](const std::shared_ptr<const engine::Sprite>& s) {
        // Row 33, column 32: (33 * 64 + 32) * 4 = 8576 is the red value. The index takes kPx as
        // the row width, so it fits only sprites drawn that wide.
        const int i = ((kPx / 2 + 1) * kPx + kPx / 2) * 4;
        return std::array<int, 3>{s->texture->rgba[i], s->texture->rgba[i + 1], s->texture->rgba[i + 2]};
    };
    EXPECT_NE(centre(on->at("bubble_red")), centre(off->at("bubble_red")));
    const auto plain = centre(off->at("bubble_red"));
    EXPECT_GT(plain[0], 150);
    EXPECT_LT(plain[1], 120);
    // Outside the ball nothing is drawn; the same settings give the same pixels.
    EXPECT_EQ(on->at("bubble_blue")->texture->rgba[3], 0);
    EXPECT_EQ(GenerateRoundSprites({true, kPx})->at("bubble_blue")->texture->rgba, on->at("bubble_blue")->texture->rgba);
}

TEST(RoundArt, TheAimDotIsWhiteSoTheAimColourTintsIt) {
    auto set = GenerateRoundSprites({true, kPx});
    const auto& t = *set->at("aim_dot")->texture;
    const int i = (t.height / 2 * t.width + t.width / 2) * 4;
    EXPECT_EQ(t.rgba[i], 255);
    EXPECT_EQ(t.rgba[i + 1], 255);
    EXPECT_EQ(t.rgba[i + 2], 255);
    EXPECT_EQ(DrawBubble(42, true, kPx), nullptr) << "no picture for a kind the board never has";
}

}  // namespace
}  // namespace zintra::art
