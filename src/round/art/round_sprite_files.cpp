#include "src/round/art/round_sprite_files.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <system_error>

namespace zintra::art {

namespace {

constexpr std::string_view kPlainSuffix = "_plain";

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

std::string PlainSpriteName(std::string_view colourSprite) { return std::string(colourSprite) + std::string(kPlainSuffix); }

std::shared_ptr<const RoundSpriteTable> GenerateAllRoundSprites(int bubblePixels) {
    RoundArtSettings settings;
    settings.bubblePixels = bubblePixels;
    settings.colourSymbols = true;
    auto all = std::make_shared<RoundSpriteTable>(*GenerateRoundSprites(settings));
    for (int colour = 0; colour < static_cast<int>(kColourSpriteNames.size()); ++colour) {
        const std::string name = PlainSpriteName(kColourSpriteNames[static_cast<std::size_t>(colour)]);
        auto tex = DrawBubble(colour, false, bubblePixels);
        tex->name = name;
        auto sprite = std::make_shared<engine::Sprite>(name);
        sprite->rect = {0, 0, tex->width, tex->height};
        sprite->texture = std::move(tex);
        (*all)[name] = std::move(sprite);
    }
    return all;
}

std::shared_ptr<const RoundSpriteTable> SelectRoundSprites(const RoundSpriteTable& pictures, bool colourSymbols,
                                                           std::string* missing) {
    // What the round draws is what the generator makes for the same setting: the same names.
    static const std::vector<std::string> kNeeded = [] {
        std::vector<std::string> names;
        const auto generated = GenerateRoundSprites({true, 8});
        for (const auto& [name, sprite] : *generated) names.push_back(name);
        std::sort(names.begin(), names.end());
        return names;
    }();
    auto table = std::make_shared<RoundSpriteTable>();
    for (const std::string& name : kNeeded) {
        const bool colourBubble =
            std::find(kColourSpriteNames.begin(), kColourSpriteNames.end(), name) != kColourSpriteNames.end();
        const std::string source = colourBubble && !colourSymbols ? PlainSpriteName(name) : name;
        auto it = pictures.find(source);
        if (it == pictures.end() || !it->second || !it->second->texture) {
            if (missing) *missing = source;
            return nullptr;
        }
        (*table)[name] = it->second;
    }
    return table;
}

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

bool WriteRoundSpritePngs(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot create " + folder.string() + ": " + ec.message();
        return false;
    }
    auto all = GenerateAllRoundSprites();
    // In name order, so that a failure is the same one on every run.
    std::vector<std::string> names;
    for (const auto& [name, sprite] : *all) names.push_back(name);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::vector<std::uint8_t> png = EncodePng(*all->at(name)->texture, error);
        if (png.empty()) return false;
        const std::filesystem::path file = folder / (name + ".png");
        std::ofstream stream(file, std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        stream.close();
        if (!stream) {
            error = "cannot write " + file.string();
            return false;
        }
    }
    return true;
}

}  // namespace zintra::art
