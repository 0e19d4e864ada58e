/*
 * Shapes end up in one private float buffer, and every drawing call reaches it through the shaded
 * Fill: the flat-colour Fill wraps its colour as a shade, and Disc, Ring, Polygon and RoundBox add
 * an inside-test and a bounding box. Later calls blend over earlier ones, so call order is layer
 * order. ToTexture then rounds the buffer to bytes and leaves the raster unchanged.
 */
#include "src/round/art/raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zintra::art {

Rgbaf FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// t is clamped, so callers can pass an unbounded ramp such as (d - 0.75) * 4 and get plain x below
// its start and plain y past its end.
Rgbaf Mix(Rgbaf x, Rgbaf y, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// The zero alpha must be spelled out, because a default Rgbaf is opaque.
Raster::Raster(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, Rgbaf{0, 0, 0, 0}) {}

// Clipping the box to the raster keeps the pixel index in range when a shape hangs over the edge.
// The shade is asked once per pixel, at its centre, which on an edge pixel can lie just outside
// the shape, so a shade must cope with such points.
void Raster::Fill(const Inside& inside, const Shade& shade, float x0, float y0, float x1, float y1) {
    constexpr int kSamples = 4;
    const int px0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int py0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int px1 = std::min(width_ - 1, static_cast<int>(std::ceil(x1)));
    const int py1 = std::min(height_ - 1, static_cast<int>(std::ceil(y1)));
    for (int y = py0; y <= py1; ++y)
        for (int x = px0; x <= px1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    if (inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples)) ++hits;
            if (hits == 0) continue;
            const Rgbaf src = shade(x + 0.5f, y + 0.5f);
            // Coverage scales alpha alone: an opaque shape hitting 8 of 16 samples gives a = 0.5.
            // Over an empty pixel, out is 0.5 too and the division restores the full source
            // colour, so edges don't darken.
            const float a = src.a * static_cast<float>(hits) / (kSamples * kSamples);
            Rgbaf& dst = pixels_[static_cast<std::size_t>(y) * width_ + x];
            // Straight-alpha "over".
            const float out = a + dst.a * (1.0f - a);
            // A fully transparent source over an empty pixel would otherwise divide by zero.
            if (out <= 0.0f) continue;
            auto blend = [&](float s, float d) { return (s * a + d * dst.a * (1.0f - a)) / out; };
            dst = {blend(src.r, dst.r), blend(src.g, dst.g), blend(src.b, dst.b), out};
        }
}

void Raster::Fill(const Inside& inside, Rgbaf colour, float x0, float y0, float x1, float y1) {
    Fill(inside, [colour](float, float) { return colour; }, x0, y0, x1, y1);
}

void Raster::Disc(engine::Vec2 c, float r, Rgbaf colour) {
    Fill([=](float x, float y) { return (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) <= r * r; }, colour,
         c.x - r, c.y - r, c.x + r, c.y + r);
}

void Raster::Ring(engine::Vec2 c, float r0, float r1, Rgbaf colour) {
    Fill(
        [=](float x, float y) {
            const float d = (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y);
            return d >= r0 * r0 && d <= r1 * r1;
        },
        colour, c.x - r1, c.y - r1, c.x + r1, c.y + r1);
}

void Raster::Polygon(const std::vector<engine::Vec2>& points, Rgbaf colour) {
    if (points.size() < 3) return;
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (auto p : points) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    Fill([&points](float x, float y) { return InsidePolygon(points, x, y); }, colour, x0, y0, x1, y1);
}

// The point is compared with its nearest point on the box shrunk by radius, which rounds only the
// corners. std::clamp needs ordered bounds, so radius may be at most half the shorter side: a
// height of 20 with radius 9 leaves 9 to 11.
void Raster::RoundBox(float x0, float y0, float x1, float y1, float radius, Rgbaf colour) {
    Fill(
        [=](float x, float y) {
            const float cx = std::clamp(x, x0 + radius, x1 - radius);
            const float cy = std::clamp(y, y0 + radius, y1 - radius);
            return x >= x0 && x <= x1 && y >= y0 && y <= y1 &&
                   (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
        },
        colour, x0, y0, x1, y1);
}

std::shared_ptr<engine::Texture> Raster::ToTexture(const char* name) const {
    auto t = std::make_shared<engine::Texture>(name);
    t->width = width_;
    t->height = height_;
    t->rgba.reserve(pixels_.size() * 4);
    for (const Rgbaf& p : pixels_)
        for (float v : {p.r, p.g, p.b, p.a})
            t->rgba.push_back(static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f));
    return t;
}

// Even-odd rule: each edge crossed to the right of the point flips the answer. An empty list gives
// false, since the loop doesn't run.
bool InsidePolygon(const std::vector<engine::Vec2>& pts, float x, float y) {
    bool inside = false;
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const engine::Vec2 a = pts[i], b = pts[j];
        // The strict comparison on both ends counts a shared vertex once and rules out horizontal
        // edges, so b.y - a.y isn't zero.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

std::vector<engine::Vec2> StarPoints(engine::Vec2 c, int points, float r, float ri, float turnDegrees) {
    std::vector<engine::Vec2> out;
    // Equal radii give one vertex per tip; otherwise tips and notches alternate, so 5 points
    // become 10 vertices 36 degrees apart. The test is exact: pass the same value twice for a
    // polygon.
    const bool star = ri != r;
    const int n = star ? points * 2 : points;
    for (int i = 0; i < n; ++i) {
        // With y down, -90 degrees puts the first tip straight up, and a positive turn moves it
        // clockwise.
        const float angle = (turnDegrees - 90.0f) * std::numbers::pi_v<float> / 180.0f +
                            static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(n);
        const float rr = star && (i % 2 == 1) ? ri : r;
        out.push_back({c.x + rr * std::cos(angle), c.y + rr * std::sin(angle)});
    }
    return out;
}

}  // namespace zintra::art
