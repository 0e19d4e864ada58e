#pragma once
// A small anti-aliased rasteriser for generated sprites: shapes given as inside-tests in pixel
// space (origin top left, y down), covered with 4x4 samples per pixel and blended over what is
// there. Enough for discs, rings, polygons and rounded boxes; not a general vector renderer.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/base/math.h"

namespace zintra::art {

struct Rgbaf {
    float r = 0, g = 0, b = 0, a = 1;
};

Rgbaf FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255);
Rgbaf Mix(Rgbaf x, Rgbaf y, float t);

class Raster {
public:
    Raster(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    using Inside = std::function<bool(float x, float y)>;
    using Shade = std::function<Rgbaf(float x, float y)>;
    // Covers the pixels of the shape (within the bounding box x0..x1, y0..y1) with the shade.
    void Fill(const Inside& inside, const Shade& shade, float x0, float y0, float x1, float y1);
    void Fill(const Inside& inside, Rgbaf colour, float x0, float y0, float x1, float y1);

    void Disc(engine::Vec2 c, float r, Rgbaf colour);
    void Ring(engine::Vec2 c, float r0, float r1, Rgbaf colour);
    void Polygon(const std::vector<engine::Vec2>& points, Rgbaf colour);
    void RoundBox(float x0, float y0, float x1, float y1, float radius, Rgbaf colour);

    std::shared_ptr<engine::Texture> ToTexture(const char* name) const;

private:
    int width_, height_;
    std::vector<Rgbaf> pixels_;  // straight alpha
};

bool InsidePolygon(const std::vector<engine::Vec2>& points, float x, float y);
// A regular star or polygon around c: `points` tips, radius r, inner radius ri (= r: polygon).
std::vector<engine::Vec2> StarPoints(engine::Vec2 c, int points, float r, float ri, float turnDegrees);

}  // namespace zintra::art
