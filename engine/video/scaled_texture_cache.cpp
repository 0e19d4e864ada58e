/*
 * Keeps stretched copies of texture regions in an ordered map, keyed by source, region and drawn
 * size. A lookup either stamps an existing copy with the current frame or makes one, evicting
 * older copies first when the byte budget is short. A null result tells the caller to draw without
 * a copy. The byte total changes together with the map, so the budget check stays true.
 */
#include "engine/video/scaled_texture_cache.h"

#include <cstdint>
#include <iterator>

#include "engine/assets/asset.h"

namespace engine {

// The copies belong to the renderer, so the cache must be destroyed before it.
ScaledTextureCache::~ScaledTextureCache() {
    for (auto& [key, entry] : copies_)
        if (entry.copy) SDL_DestroyTexture(entry.copy);
}

SDL_Texture* ScaledTextureCache::Get(SDL_Texture* source, const Texture& pixels, const SDL_Rect& region, int width,
                                     int height, std::int64_t frame) {
    if (!source || width <= 0 || height <= 0 || region.w <= 0 || region.h <= 0) return nullptr;
    const Key key{source, region.x, region.y, region.w, region.h, width, height};
    if (auto it = copies_.find(key); it != copies_.end()) {
        // The stamp protects the copy from an eviction later in the same frame.
        it->second.lastUsed = frame;
        return it->second.copy;
    }
    // Four bytes per pixel: a 1080x1920 copy takes 8,294,400 bytes, so eight fit the default 64
    // MiB and a ninth does not.
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (bytes_ + bytes > budget_) {
        // Make room from the copies nobody drew this frame.
        Evict(frame);
        if (bytes_ + bytes > budget_) return nullptr;
    }
    SDL_Texture* copy = Make(pixels, region, width, height);
    // A failure is not remembered, so the next call with this key tries again.
    if (!copy) return nullptr;
    copies_.emplace(key, Entry{copy, bytes, frame});
    bytes_ += bytes;
    return copy;
}

SDL_Texture* ScaledTextureCache::Make(const Texture& pixels, const SDL_Rect& region, int width, int height) const {
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgba.size() < static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) * 4 ||
        region.x < 0 || region.y < 0 || region.x + region.w > pixels.width || region.y + region.h > pixels.height)
        return nullptr;
    // SDL only reads the source surface; it wants a mutable pointer all the same.
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.rgba.data()), pixels.width,
                                                           pixels.height, 32, pixels.width * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* copy = nullptr;
    SDL_Rect src = region;
    if (from && to && SDL_SoftStretchLinear(from, &src, to, nullptr) == 0) {
        copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
        if (copy && SDL_UpdateTexture(copy, nullptr, to->pixels, to->pitch) != 0) {
            SDL_DestroyTexture(copy);
            copy = nullptr;
        }
    }
    if (to) SDL_FreeSurface(to);
    if (from) SDL_FreeSurface(from);
    return copy;
}

void ScaledTextureCache::Forget(SDL_Texture* source) {
    // Keys sort by source first, so the smallest possible remaining fields land on the first copy
    // of this source and the rest follow it without gaps.
    auto it = copies_.lower_bound(Key{source, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN});
    while (it != copies_.end() && it->first.source == source) {
        auto next = std::next(it);
        Drop(it);
        it = next;
    }
}

void ScaledTextureCache::Evict(std::int64_t oldestKept) {
    for (auto it = copies_.begin(); it != copies_.end();) {
        // Taken before Drop, which erases the entry and invalidates its iterator.
        auto next = std::next(it);
        if (it->second.lastUsed < oldestKept) Drop(it);
        it = next;
    }
}

void ScaledTextureCache::Drop(std::map<Key, Entry>::iterator it) {
    if (it->second.copy) SDL_DestroyTexture(it->second.copy);
    // Must come before the erase, which destroys the entry holding the size.
    bytes_ -= it->second.bytes;
    copies_.erase(it);
}

}  // namespace engine
