/*
 * Each picture is painted in layers on its own Raster, back to front, and turned into a texture.
 * DrawBubble picks the painter for one bubble kind; the bubble painters measure everything as
 * fractions of the sprite's width, so they scale with the requested size. GenerateRoundSprites
 * calls it for the nine bubbles, paints the remaining pictures at fixed sizes, and files each one
 * as a sprite under its name. Nothing is kept between calls except constant colours.
 */
#include "src/round/art/round_art.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "src/round/art/raster.h"

namespace zintra::art {

namespace {

// The order is the colour number used by ColourOf, DrawBubble, Symbol and kColourSpriteNames, so
// all of them must change together.
constexpr std::array<Rgba, 7> kColours{{{58, 138, 240, 255},
                                        {66, 196, 86, 255},
                                        {246, 112, 188, 255},
                                        {148, 78, 220, 255},
                                        {228, 58, 58, 255},
                                        {246, 206, 44, 255},
                                        {50, 204, 204, 255}}};

Rgbaf F(Rgba c) { return FromBytes(c.r, c.g, c.b, c.a); }

const Rgbaf kWhite{1, 1, 1, 1};
const Rgbaf kInk{0.07f, 0.08f, 0.14f, 0.85f};

// A ball lit from the upper left: lighter there, darker at the rim.
void Ball(Raster& r, Rgbaf base) {
    const float s = static_cast<float>(r.width());
    const engine::Vec2 c{s / 2, s / 2};
    // Just under half the width leaves a thin clear margin for the smoothed edge: 60.16 of 64
    // pixels at size 128.
    const float radius = s * 0.47f;
    const engine::Vec2 light{s * 0.36f, s * 0.32f};
    r.Fill([=](float x, float y) { return (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) <= radius * radius; },
           [=](float x, float y) {
               const float dl = std::hypot(x - light.x, y - light.y) / (radius * 1.6f);
               const float dc = std::hypot(x - c.x, y - c.y) / radius;
               // At the light's centre the base is 45% of the way to white. The tint is gone where
               // dl reaches 1/1.4, about 1.14 radii away.
               Rgbaf col = Mix(Mix(base, kWhite, 0.45f), base, dl * 1.4f);
               // The rim shadow starts at 75% of the radius and is full at the edge: dc = 0.875
               // gives (0.875 - 0.75) * 4 = 0.5, half way to the darker colour.
               return Mix(col, Rgbaf{base.r * 0.55f, base.g * 0.55f, base.b * 0.55f, 1}, (dc - 0.75f) * 4.0f);
           },
           c.x - radius, c.y - radius, c.x + radius, c.y + radius);
    r.Disc({s * 0.34f, s * 0.29f}, s * 0.075f, Rgbaf{1, 1, 1, 0.55f});
}

// The symbol of each colour, white with a dark edge, centred. Every symbol is mirror-symmetric
// about the vertical axis, so half a bubble still shows half of a recognisable shape.
void Symbol(Raster& r, int colour) {
    const float s = static_cast<float>(r.width());
    const engine::Vec2 c{s / 2, s / 2 + s * 0.02f};
    // Draws the shape twice, first grown by e in ink and then at its own size in white. The other
    // order would cover the white, as the grown shape contains it.
    auto both = [&](auto draw) {
        draw(s * 0.03f, kInk);
        draw(0.0f, kWhite);
    };
    switch (colour) {
        case 0:  // ring
            // The edge grows both ways, into the hole as well as outwards: at size 128 the ink
            // spans radii 10.24 to 30.72 and the white 14.08 to 26.88.
            both([&](float e, Rgbaf col) { r.Ring(c, s * 0.11f - e, s * 0.21f + e, col); });
            break;
        case 1:  // triangle
            // Growing a polygon's corner radius moves its sides by less than that, so e is scaled
            // up: a triangle's sides move by half, 1.6 * 0.5 = 0.8 e. The diamond's 1.4 gives
            // about 0.99 e.
            both([&](float e, Rgbaf col) { r.Polygon(StarPoints(c, 3, s * 0.23f + e * 1.6f, s * 0.23f + e * 1.6f, 0), col); });
            break;
        case 2:  // plus
            both([&](float e, Rgbaf col) {
                r.RoundBox(c.x - s * 0.2f - e, c.y - s * 0.065f - e, c.x + s * 0.2f + e, c.y + s * 0.065f + e, s * 0.02f, col);
                r.RoundBox(c.x - s * 0.065f - e, c.y - s * 0.2f - e, c.x + s * 0.065f + e, c.y + s * 0.2f + e, s * 0.02f, col);
            });
            break;
        case 3:  // diamond
            both([&](float e, Rgbaf col) { r.Polygon(StarPoints(c, 4, s * 0.23f + e * 1.4f, s * 0.23f + e * 1.4f, 0), col); });
            break;
        case 4:  // square
            both([&](float e, Rgbaf col) {
                r.RoundBox(c.x - s * 0.16f - e, c.y - s * 0.16f - e, c.x + s * 0.16f + e, c.y + s * 0.16f + e, s * 0.03f, col);
            });
            break;
        case 5:  // star
            both([&](float e, Rgbaf col) { r.Polygon(StarPoints(c, 5, s * 0.25f + e * 1.6f, s * 0.11f + e, 0), col); });
            break;
        case 6:  // two bars
            // The white bars are 0.08 s apart and each ink edge takes 0.03 s of that, leaving a
            // 0.02 s strip of body colour, about 2.6 pixels at size 128.
            both([&](float e, Rgbaf col) {
                r.RoundBox(c.x - s * 0.19f - e, c.y - s * 0.15f - e, c.x + s * 0.19f + e, c.y - s * 0.04f + e, s * 0.02f, col);
                r.RoundBox(c.x - s * 0.19f - e, c.y + s * 0.04f - e, c.x + s * 0.19f + e, c.y + s * 0.15f + e, s * 0.02f, col);
            });
            break;
        default: break;
    }
}

void RainbowBall(Raster& r) {
    const float s = static_cast<float>(r.width());
    const engine::Vec2 c{s / 2, s / 2};
    const float radius = s * 0.47f;
    r.Fill([=](float x, float y) { return (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) <= radius * radius; },
           [=](float x, float y) {
               // Hue by angle, in six bands of the board's own colours.
               float a = std::atan2(y - c.y, x - c.x) / (2.0f * std::numbers::pi_v<float>) + 0.5f;
               // The modulo serves the far left, where atan2 can return pi and a becomes 1: band 6
               // wraps to 0. The last band blends back into colour 0, so there is no seam.
               // Straight right gives a = 0.5, band 3, t = 0, which is pure colour 3.
               const int band = static_cast<int>(a * 6.0f) % 6;
               const float t = a * 6.0f - std::floor(a * 6.0f);
               Rgbaf col = Mix(F(kColours[static_cast<std::size_t>(band)]),
                               F(kColours[static_cast<std::size_t>((band + 1) % 6)]), t);
               const float dc = std::hypot(x - c.x, y - c.y) / radius;
               // White at the centre reaches the full hue at dc = 1/1.8, about 0.56 of the radius;
               // the rim then darkens from 0.8 outwards.
               return Mix(Mix(kWhite, col, dc * 1.8f), Rgbaf{col.r * 0.6f, col.g * 0.6f, col.b * 0.6f, 1},
                          (dc - 0.8f) * 5.0f);
           },
           c.x - radius, c.y - radius, c.x + radius, c.y + radius);
    r.Polygon(StarPoints(c, 4, s * 0.2f, s * 0.07f, 0), Rgbaf{1, 1, 1, 0.9f});
}

// The body goes first because the later layers lie on it: a stub that rises slightly above the
// ball's top (0.02 s against 0.03 s), then the burst and its bright core.
void BombBall(Raster& r) {
    const float s = static_cast<float>(r.width());
    Ball(r, Rgbaf{0.22f, 0.23f, 0.27f, 1});
    r.RoundBox(s * 0.44f, s * 0.02f, s * 0.56f, s * 0.16f, s * 0.02f, Rgbaf{0.55f, 0.5f, 0.42f, 1});
    r.Polygon(StarPoints({s / 2, s * 0.55f}, 8, s * 0.24f, s * 0.1f, 0), Rgbaf{1.0f, 0.55f, 0.12f, 1});
    r.Disc({s / 2, s * 0.55f}, s * 0.08f, Rgbaf{1.0f, 0.92f, 0.5f, 1});
}

std::shared_ptr<const engine::Sprite> AsSprite(std::shared_ptr<engine::Texture> tex, const std::string& name) {
    auto sprite = std::make_shared<engine::Sprite>(name);
    // The size is read here because tex is empty once it has been moved into the sprite below.
    sprite->rect = {0, 0, tex->width, tex->height};
    sprite->texture = std::move(tex);
    return sprite;
}

}  // namespace

// A number outside 0 to 6, including 100 and 200, gives a default Rgba.
Rgba ColourOf(int colour) {
    return colour >= 0 && colour < 7 ? kColours[static_cast<std::size_t>(colour)] : Rgba{};
}

// Sizes below 8 give null as well. The symbol flag matters only for kinds 0 to 6. The texture gets
// a placeholder name, which callers replace with the sprite's own.
std::shared_ptr<engine::Texture> DrawBubble(int kind, bool symbol, int pixels) {
    if (pixels < 8) return nullptr;
    Raster r(pixels, pixels);
    if (kind >= 0 && kind < 7) {
        Ball(r, F(kColours[static_cast<std::size_t>(kind)]));
        if (symbol) Symbol(r, kind);
    } else if (kind == 100) {
        RainbowBall(r);
    } else if (kind == 200) {
        BombBall(r);
    } else {
        return nullptr;
    }
    return r.ToTexture("bubble");
}

std::shared_ptr<const RoundSpriteTable> GenerateRoundSprites(const RoundArtSettings& settings) {
    auto table = std::make_shared<RoundSpriteTable>();
    // Gives texture, sprite and table key the same name. A name added twice would replace the
    // earlier picture.
    auto add = [&](const std::string& name, std::shared_ptr<engine::Texture> tex) {
        tex->name = name;
        (*table)[name] = AsSprite(std::move(tex), name);
    };
    // The settings affect only the bubbles. Neither the set of names nor the other pictures depend
    // on them, and SelectRoundSprites relies on that for its list of names.
    const int px = settings.bubblePixels;
    for (int colour = 0; colour < 7; ++colour)
        add(kColourSpriteNames[static_cast<std::size_t>(colour)], DrawBubble(colour, settings.colourSymbols, px));
    add(kRainbowSpriteName, DrawBubble(100, settings.colourSymbols, px));
    add(kBombSpriteName, DrawBubble(200, settings.colourSymbols, px));

    {  // White so that the aim colour tints it.
        Raster r(32, 32);
        r.Disc({16, 16}, 14, kWhite);
        add("aim_dot", r.ToTexture(""));
    }
    {
        Raster on(48, 48), off(48, 48);
        // Both life dots have outer radius 21, so switching between them doesn't change their
        // apparent size.
        on.Disc({24, 24}, 21, Rgbaf{1.0f, 0.84f, 0.3f, 1});
        on.Disc({19, 18}, 6, Rgbaf{1, 1, 1, 0.6f});
        off.Ring({24, 24}, 15, 21, Rgbaf{0.6f, 0.63f, 0.75f, 0.8f});
        add("life_on", on.ToTexture(""));
        add("life_off", off.ToTexture(""));
    }
    {  // The board: a deep panel, a little lighter at the top.
        Raster r(115, 170);
        // The test accepts every point, so the box alone sets the area and the whole raster is
        // filled by the gradient.
        r.Fill([](float, float) { return true; },
               [](float, float y) { return Mix(Rgbaf{0.17f, 0.22f, 0.42f, 1}, Rgbaf{0.09f, 0.12f, 0.26f, 1}, y / 170.0f); },
               0, 0, 115, 170);
        add("bubble_bg", r.ToTexture(""));
    }
    {
        Raster r(8, 64);
        r.Fill([](float, float) { return true; },
               [](float, float y) { return Mix(Rgbaf{0.08f, 0.1f, 0.22f, 1}, Rgbaf{0.04f, 0.05f, 0.12f, 1}, y / 64.0f); },
               0, 0, 8, 64);
        add("backdrop", r.ToTexture(""));
    }
    {
        Raster r(230, 20);
        r.RoundBox(0, 0, 230, 20, 9, Rgbaf{0.05f, 0.07f, 0.16f, 0.85f});
        add("top_bar", r.ToTexture(""));
    }
    {
        Raster r(160, 240);
        r.RoundBox(4, 4, 156, 236, 40, Rgbaf{1, 1, 1, 0.10f});
        // Two arrows between the slots: the swap.
        r.Polygon({{128, 86}, {146, 120}, {110, 120}}, Rgbaf{1, 1, 1, 0.55f});
        // This is the first arrow turned half round about the centre (80, 120): x pairs add up to
        // 160 and y pairs to 240. With y down, the right one points up and this one down.
        r.Polygon({{32, 154}, {50, 120}, {14, 120}}, Rgbaf{1, 1, 1, 0.55f});
        add("swap_button", r.ToTexture(""));
    }
    {
        Raster r(64, 64);
        r.Disc({32, 32}, 30, Rgbaf{1, 1, 1, 0.18f});
        r.RoundBox(21, 18, 29, 46, 2, kWhite);
        r.RoundBox(35, 18, 43, 46, 2, kWhite);
        add("pause_button", r.ToTexture(""));
    }
    {
        Raster r(64, 64);
        r.Disc({32, 32}, 30, Rgbaf{1, 1, 1, 0.18f});
        r.Ring({32, 26}, 7, 12, kWhite);
        // The stem overlaps the bottom of the ring so the two join, and ends at y = 40. The dot
        // starts at 43.5, which keeps it separate.
        r.RoundBox(29, 30, 35, 40, 2, kWhite);
        r.Disc({32, 47}, 3.5f, kWhite);
        add("help_button", r.ToTexture(""));
    }
    {
        Raster r(128, 40);
        r.RoundBox(0, 0, 128, 40, 14, Rgbaf{0.04f, 0.05f, 0.12f, 0.82f});
        add("tip_panel", r.ToTexture(""));
    }
    {
        Raster r(96, 96);
        r.Disc({48, 48}, 46, Rgbaf{0.04f, 0.05f, 0.12f, 0.78f});
        // The outer radius equals the disc's, so the gold band lies along its rim instead of
        // widening it.
        r.Ring({48, 48}, 42, 46, Rgbaf{1.0f, 0.84f, 0.3f, 0.9f});
        add("tip_disc", r.ToTexture(""));
    }
    {
        Raster r(96, 96);
        r.Polygon(StarPoints({48, 48}, 8, 46, 18, 0), Rgbaf{1.0f, 0.95f, 0.7f, 0.85f});
        r.Disc({48, 48}, 14, Rgbaf{1, 1, 1, 0.9f});
        add("fx_explosion", r.ToTexture(""));
    }
    {
        Raster r(128, 128);
        r.Polygon(StarPoints({64, 64}, 12, 62, 26, 0), Rgbaf{1.0f, 0.5f, 0.1f, 0.85f});
        // Twelve tips are 30 degrees apart, so a turn of 15 puts these tips in the notches of the
        // layer below, where they reach 40 against its 26.
        r.Polygon(StarPoints({64, 64}, 12, 40, 18, 15), Rgbaf{1.0f, 0.85f, 0.3f, 0.9f});
        add("fx_boom", r.ToTexture(""));
    }
    return table;
}

}  // namespace zintra::art
