/*
 * Moves tightly packed RGBA frames between memory and PNG files through temporary SDL surfaces,
 * and reads single pixels with a bounds check. Saving and loading share one layout, four bytes per
 * pixel with no gap between rows. File failures come back through the error string.
 */
#include "engine/video/frame_image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace engine {

Rgba8 FrameImage::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    // Widened before multiplying so large images do not overflow int. With width 10, pixel (3, 2)
    // starts at byte (2 * 10 + 3) * 4 = 92.
    const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

bool FrameImage::SavePng(const std::filesystem::path& file, std::string& error) const {
    // SDL gets a bare pointer, so a buffer shorter than the size claims would be read past its
    // end.
    if (empty() || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        error = "no frame to save";
        return false;
    }
    // SDL only reads the pixels; the cast does not let it write them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width,
                                                              height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    const int rc = IMG_SavePNG(surface, file.string().c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        error = "cannot write " + file.string() + ": " + IMG_GetError();
        return false;
    }
    return true;
}

std::optional<FrameImage> FrameImage::LoadPng(const std::filesystem::path& file, std::string& error) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) {
        error = "cannot read " + file.string() + ": " + IMG_GetError();
        return std::nullopt;
    }
    // PNG files may be paletted or lack alpha; converting gives every image four bytes per pixel.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = SDL_GetError();
        return std::nullopt;
    }
    FrameImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    // Copied row by row because SDL may pad surface rows: pitch can exceed w * 4.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image.rgba.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace engine
