#pragma once
// Pre-scaled copies of textures, for SDL's software renderer. That renderer stretches a texture
// drawn at another size than its own on every draw, through a freshly made temporary surface: a
// small backdrop stretched over a 1080x1920 frame costs milliseconds each time. A copy is made once
// per texture, source region and drawn size with the very stretch SDL itself uses
// (SDL_SoftStretchLinear), so drawing the copy at its own size puts the same pixels on screen.
//
// Copies stay while they keep being drawn and within a memory budget; a scale animation that draws
// a new size every frame is refused once the budget is spent and falls back to SDL's own stretch.
// Main thread only, like the device that owns it.
#include <SDL.h>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>

namespace engine {

class Texture;

class ScaledTextureCache {
public:
    explicit ScaledTextureCache(SDL_Renderer* renderer, std::size_t budgetBytes = kDefaultBudgetBytes)
        : renderer_(renderer), budget_(budgetBytes) {}
    ~ScaledTextureCache();
    ScaledTextureCache(const ScaledTextureCache&) = delete;
    ScaledTextureCache& operator=(const ScaledTextureCache&) = delete;

    // About eight full 1080x1920 frames.
    static constexpr std::size_t kDefaultBudgetBytes = std::size_t{64} << 20;

    // `region` of `source` stretched to width x height. `pixels` is the asset `source` was made
    // from (RGBA32, as uploaded). Null when the copy cannot be made or would pass the budget.
    SDL_Texture* Get(SDL_Texture* source, const Texture& pixels, const SDL_Rect& region, int width, int height,
                     std::int64_t frame);
    // Drops every copy of `source`, before `source` itself is destroyed.
    void Forget(SDL_Texture* source);
    // Drops the copies last drawn before `oldestKept`.
    void Evict(std::int64_t oldestKept);

    std::size_t count() const { return copies_.size(); }
    std::size_t bytes() const { return bytes_; }

private:
    struct Key {
        SDL_Texture* source = nullptr;
        int x = 0, y = 0, w = 0, h = 0;  // the source region
        int width = 0, height = 0;       // the drawn size
        auto operator<=>(const Key&) const = default;
    };
    struct Entry {
        SDL_Texture* copy = nullptr;
        std::size_t bytes = 0;
        std::int64_t lastUsed = 0;
    };

    SDL_Texture* Make(const Texture& pixels, const SDL_Rect& region, int width, int height) const;
    void Drop(std::map<Key, Entry>::iterator it);

    SDL_Renderer* renderer_;
    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::map<Key, Entry> copies_;
};

}  // namespace engine
