/*
 * Turns a texture's RGBA bytes into a PNG held in memory, using two passes of libpng's simplified
 * writer; on failure the reason goes into `error` and the result is empty.
 */
#include "engine/png/encode_png.h"

#include <png.h>

namespace engine {

std::vector<std::uint8_t> EncodePng(const Texture& texture, std::string& error) {
    // The writer gets a bare pointer and trusts the dimensions, so the byte count must match
    // exactly: a 2x3 texture needs 24. The casts come before the multiplication to keep it out of
    // int range limits.
    if (texture.width <= 0 || texture.height <= 0 ||
        texture.rgba.size() != static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height) * 4) {
        error = "texture \"" + texture.name + "\" has no pixels to encode";
        return {};
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(texture.width);
    image.height = static_cast<png_uint_32>(texture.height);
    image.format = PNG_FORMAT_RGBA;
    // The first call measures, the second writes: libpng's simplified writer needs the size first.
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, texture.rgba.data(), 0, nullptr) && size > 0) {
        std::vector<std::uint8_t> bytes(size);
        if (png_image_write_to_memory(&image, bytes.data(), &size, 0, texture.rgba.data(), 0, nullptr)) {
            bytes.resize(size);
            return bytes;
        }
    }
    error = "cannot encode \"" + texture.name + "\": " + image.message;
    png_image_free(&image);
    return {};
}

}  // namespace engine
