/*
 * Turns Base64 text into pixels in stages: strip whitespace, decode to file bytes, let SDL_image
 * read them, convert to RGBA and copy into a texture. Each stage returns early with its own
 * message, so a result holds either a sprite or an error. SDL surfaces are freed by hand, while
 * the sprite and texture are shared objects.
 */
#include "src/platform/picked_image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "src/net/base64_helper.h"

namespace zintra {

std::optional<std::string> DecodeBase64Bytes(std::string_view text) {
    std::string joined;
    joined.reserve(text.size());
    for (char c : text)
        if (c != '\n' && c != '\r' && c != ' ' && c != '\t') joined += c;
    CipherResult bytes = Base64Helper::DecodeBytes(joined);
    if (!bytes) return std::nullopt;
    return std::move(bytes.value);
}

PickedImage DecodePickedImage(std::string_view base64) {
    auto bytes = DecodeBase64Bytes(base64);
    if (!bytes) return {nullptr, "the picked image is not valid Base64"};
    if (bytes->empty()) return {nullptr, "the picked image is empty"};

    // SDL reads this memory in place without copying it, so bytes must stay alive until loading
    // ends.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    // The 1 makes IMG_Load_RW close the stream, also when loading fails.
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) return {nullptr, std::string("the picked image cannot be read: ") + SDL_GetError()};
    // RGBA32 means the byte order R, G, B, A on any endianness, four bytes a pixel, which the row
    // size below relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return {nullptr, std::string("the picked image cannot be converted: ") + SDL_GetError()};

    auto texture = std::make_shared<engine::Texture>("picked_image");
    texture->width = rgba->w;
    texture->height = rgba->h;
    // SDL may pad its rows, so pitch can exceed width times 4; copying row by row drops the
    // padding. A 3-pixel row is 12 bytes here, whatever the pitch.
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    texture->rgba.resize(rowBytes * static_cast<std::size_t>(rgba->h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(texture->rgba.data() + rowBytes * static_cast<std::size_t>(y),
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(rgba->pitch) * y,
                    rowBytes);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);

    auto sprite = std::make_shared<engine::Sprite>("picked_image");
    sprite->rect = {0, 0, texture->width, texture->height};
    sprite->pivot = {0.5f, 0.5f};
    // Moved last, since the rect above still reads the texture's size.
    sprite->texture = std::move(texture);
    return {std::move(sprite), {}};
}

}  // namespace zintra
