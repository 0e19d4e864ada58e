#include "src/platform/picked_image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <openssl/evp.h>

#include <cstring>

namespace zintra {

namespace {

bool InAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::optional<std::vector<std::uint8_t>> DecodeBase64Bytes(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != '\n' && c != '\r' && c != ' ' && c != '\t') clean += c;
    if (clean.size() % 4 != 0) return std::nullopt;

    std::size_t padding = 0;
    while (padding < 2 && padding < clean.size() && clean[clean.size() - 1 - padding] == '=') ++padding;
    for (std::size_t i = 0; i + padding < clean.size(); ++i)
        if (!InAlphabet(clean[i])) return std::nullopt;

    std::vector<std::uint8_t> bytes(clean.size() / 4 * 3);
    if (clean.empty()) return bytes;
    const int written = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                                        static_cast<int>(clean.size()));
    if (written < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as data.
    bytes.resize(static_cast<std::size_t>(written) - padding);
    return bytes;
}

PickedImage DecodePickedImage(std::string_view base64) {
    auto bytes = DecodeBase64Bytes(base64);
    if (!bytes) return {nullptr, "the picked image is not valid Base64"};
    if (bytes->empty()) return {nullptr, "the picked image is empty"};

    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) return {nullptr, std::string("the picked image cannot be read: ") + SDL_GetError()};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return {nullptr, std::string("the picked image cannot be converted: ") + SDL_GetError()};

    auto texture = std::make_shared<engine::Texture>("picked_image");
    texture->width = rgba->w;
    texture->height = rgba->h;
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
    sprite->texture = std::move(texture);
    return {std::move(sprite), {}};
}

}  // namespace zintra
