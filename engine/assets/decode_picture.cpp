#include "engine/assets/decode_picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <mutex>
#include <optional>

#include "engine/assets/decode.h"
#include "engine/assets/decode_surface.h"

namespace engine {

namespace {

struct Size {
    std::uint64_t width = 0, height = 0;
};

bool StartsWith(std::span<const std::uint8_t> b, std::string_view magic, std::size_t at = 0) {
    if (b.size() < at + magic.size()) return false;
    for (std::size_t i = 0; i < magic.size(); ++i)
        if (b[at + i] != static_cast<std::uint8_t>(magic[i])) return false;
    return true;
}

// The frame size of a JPEG, from its first start-of-frame segment.
std::optional<Size> JpegSize(std::span<const std::uint8_t> b) {
    std::size_t at = 2;  // after the start-of-image marker
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF) return std::nullopt;
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const std::size_t length = (std::size_t{b[at + 2]} << 8) | b[at + 3];
        if (length < 2) return std::nullopt;
        // SOF0..SOF15, except DHT (C4), JPG (C8) and DAC (CC).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (at + 9 > b.size()) return std::nullopt;
            return Size{(std::uint64_t{b[at + 7]} << 8) | b[at + 8], (std::uint64_t{b[at + 5]} << 8) | b[at + 6]};
        }
        if (marker == 0xDA) return std::nullopt;  // scan data before any frame header
        at += 2 + length;
    }
    return std::nullopt;
}

// The canvas size of a WebP: simple lossy (VP8), lossless (VP8L) or extended (VP8X).
std::optional<Size> WebpSize(std::span<const std::uint8_t> b) {
    auto le = [&](std::size_t at, int bytes) {
        std::uint64_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
        return v;
    };
    if (StartsWith(b, "VP8X", 12) && b.size() >= 30) return Size{le(24, 3) + 1, le(27, 3) + 1};
    if (StartsWith(b, "VP8L", 12) && b.size() >= 25 && b[20] == 0x2F) {
        const std::uint64_t bits = le(21, 4);
        return Size{(bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
    }
    if (StartsWith(b, "VP8 ", 12) && b.size() >= 30 && b[23] == 0x9D && b[24] == 0x01 && b[25] == 0x2A)
        return Size{le(26, 2) & 0x3FFF, le(28, 2) & 0x3FFF};
    return std::nullopt;
}

}  // namespace

std::shared_ptr<Texture> DecodePicture(std::string_view name, std::span<const std::uint8_t> bytes,
                                       std::string& error) {
    auto fail = [&](std::string why) -> std::shared_ptr<Texture> {
        error = std::move(why);
        return nullptr;
    };
    if (StartsWith(bytes, "\x89PNG\r\n\x1a\n")) return DecodePng(name, bytes, error);
    const bool jpeg = StartsWith(bytes, "\xFF\xD8\xFF");
    const bool webp = StartsWith(bytes, "RIFF") && StartsWith(bytes, "WEBP", 8);
    if (!jpeg && !webp) return fail("not a PNG, JPEG or WebP picture");
    // A few bytes can claim a huge picture: its size is read from the header before the decoder
    // allocates anything for it.
    const std::optional<Size> size = jpeg ? JpegSize(bytes) : WebpSize(bytes);
    if (!size) return fail(jpeg ? "unreadable JPEG header" : "unreadable WebP header");
    if (size->width == 0 || size->height == 0 || size->width > kMaxTextureSide || size->height > kMaxTextureSide ||
        size->width * size->height > kMaxTexturePixels)
        return fail(std::string(jpeg ? "JPEG" : "WebP") + " picture too large (" + std::to_string(size->width) + "x" +
                    std::to_string(size->height) + ")");
    // SDL_image loads its decoders on first use; pictures may be decoded on several threads.
    static std::once_flag ready;
    std::call_once(ready, [] { IMG_Init(IMG_INIT_JPG | IMG_INIT_WEBP); });
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return fail(SDL_GetError());
    SDL_Surface* loaded = jpeg ? IMG_LoadJPG_RW(rw) : IMG_LoadWEBP_RW(rw);
    SDL_RWclose(rw);
    if (!loaded) return fail(IMG_GetError());
    return SurfaceToTexture(name, loaded, error);
}

}  // namespace engine
