#pragma once
// Small PNGs (and JPEGs) made in memory for asset, package and picture tests.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <vector>

namespace zintra::test {

// A w x h image whose red channel is 10x + y, so any row or channel mix-up shows; green 20,
// blue 30, and the alpha given.
inline std::vector<std::uint8_t> MakePng(int w = 4, int h = 2, std::uint8_t alpha = 255) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = static_cast<std::uint8_t>(10 * x + y);
            p[1] = 20;
            p[2] = 30;
            p[3] = alpha;
        }
    std::vector<std::uint8_t> out(static_cast<std::size_t>(8192 + w * h * 8));
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    IMG_SavePNG_RW(s, rw, 0);
    out.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

// The same picture as a JPEG (lossy: its colours come back within a few levels).
inline std::vector<std::uint8_t> MakeJpeg(int w = 4, int h = 2, int quality = 95) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = 200;
            p[1] = 40;
            p[2] = 30;
            p[3] = 255;
        }
    std::vector<std::uint8_t> out(static_cast<std::size_t>(65536 + w * h * 8));
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    IMG_SaveJPG_RW(s, rw, 0, quality);
    out.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

}  // namespace zintra::test
