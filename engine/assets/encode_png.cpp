#include "engine/assets/encode_png.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

namespace {

// An SDL stream that appends what is written to a byte vector: PNGs are encoded in memory and
// written with the standard library, so a failure names the file.
SDL_RWops* VectorWriter(std::vector<std::uint8_t>& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* ctx) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1)->size());
    };
    // The encoder writes straight through; it never seeks back.
    rw->seek = [](SDL_RWops* ctx, Sint64, int whence) -> Sint64 {
        if (whence != RW_SEEK_CUR) return SDL_SetError("seeking is not supported");
        return static_cast<Sint64>(static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1)->size());
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ctx, const void* data, size_t size, size_t count) -> size_t {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1);
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes->insert(bytes->end(), p, p + size * count);
        return count;
    };
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    return rw;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const engine::Texture& texture, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (texture.width <= 0 || texture.height <= 0 ||
        texture.rgba.size() != static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height) * 4) {
        error = "texture \"" + texture.name + "\" has no pixels to encode";
        return bytes;
    }
    // SDL only reads the pixels; the cast does not let it write them.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(texture.rgba.data()), texture.width, texture.height,
                                           32, texture.width * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_RWops* out = surface ? VectorWriter(bytes) : nullptr;
    if (!out) {
        error = std::string("cannot encode \"") + texture.name + "\": " + SDL_GetError();
        if (surface) SDL_FreeSurface(surface);
        return {};
    }
    const int rc = IMG_SavePNG_RW(surface, out, 1);
    SDL_FreeSurface(surface);
    if (rc != 0) {
        error = "cannot encode \"" + texture.name + "\": " + IMG_GetError();
        return {};
    }
    return bytes;
}

}  // namespace engine
