#pragma once
// The drawing surface of one video backend, over an SDL renderer that the backend owns: clears,
// textured and coloured quads (batched while the texture stays the same), clipping, text images
// and the read-back of the finished frame. Positions are pixels, origin top left, y down, as SDL
// has them; the UI converts from its bottom-left screen space before submitting. Main thread only.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/video/color.h"
#include "engine/video/font_library.h"
#include "engine/video/frame_image.h"

namespace engine {

struct PixelSize {
    int width = 0;
    int height = 0;
    constexpr bool operator==(const PixelSize&) const = default;
};

enum class TextHAlign { Left, Center, Right };

class RenderDevice {
public:
    // `renderer` stays owned by the caller and must outlive this device.
    explicit RenderDevice(SDL_Renderer* renderer);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    SDL_Renderer* sdl() const { return renderer_; }
    PixelSize outputSize() const;
    FontLibrary& fonts() { return fonts_; }

    void BeginFrame(Color clear);
    // Flushes, evicts images nobody drew for a while and counts the frame.
    void EndFrame();

    // Pixels outside the rectangle are left alone until the clip is reset (nullopt).
    void SetClip(std::optional<SDL_Rect> rect);

    // The GPU copy of an asset texture, made on first use and dropped once the asset is gone.
    // Textures are treated as immutable after their first upload. Null when SDL refuses it.
    SDL_Texture* Upload(const std::shared_ptr<const Texture>& texture);

    struct TextImage {
        SDL_Texture* texture = nullptr;  // white glyphs; colour comes from the vertices
        int width = 0;
        int height = 0;
    };
    // The rendered text, cached while it keeps being drawn. wrapWidth 0: one line per '\n'.
    // Empty when the text is empty or no font could be had.
    TextImage RenderText(std::string_view fontName, int pixelSize, std::string_view text, int wrapWidth,
                         TextHAlign align);

    // A quad in the order top-left, top-right, bottom-right, bottom-left (any orientation works;
    // the two triangles are 0-1-2 and 0-2-3). texture null: plain colour.
    void AddQuad(SDL_Texture* texture, const SDL_Vertex (&corners)[4]);
    void Flush();

    // Exactly the frame drawn so far, before it is presented.
    FrameImage ReadPixels();

    struct Stats {
        int drawCalls = 0;
        int quads = 0;
    };
    const Stats& lastFrameStats() const { return last_stats_; }
    std::size_t cachedTextCount() const { return text_cache_.size(); }
    std::size_t cachedTextureCount() const { return textures_.size(); }

private:
    bool DrawUprightRect(SDL_Texture* texture, const SDL_Vertex (&corners)[4]);

    struct CachedTexture {
        std::weak_ptr<const Texture> asset;
        SDL_Texture* texture = nullptr;
    };
    struct CachedText {
        TextImage image;
        std::int64_t lastUsedFrame = 0;
    };

    SDL_Renderer* renderer_;
    FontLibrary fonts_;
    std::unordered_map<const Texture*, CachedTexture> textures_;
    std::map<std::string, CachedText, std::less<>> text_cache_;
    std::int64_t frame_ = 0;

    SDL_Texture* batch_texture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    Stats stats_;
    Stats last_stats_;
};

}  // namespace engine
