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
#include "engine/ui/draw_resources.h"
#include "engine/base/color.h"
#include "engine/video/font_library.h"
#include "engine/video/frame_image.h"
#include "engine/video/scaled_texture_cache.h"

namespace engine {

struct PixelSize {
    int width = 0;
    int height = 0;
    constexpr bool operator==(const PixelSize&) const = default;
};

// Ways to draw the same pixels faster. Each leaves the frame exactly as SDL alone would draw it.
struct DrawShortcuts {
    // Textures drawn at another size than their own come from pre-scaled copies instead of being
    // stretched on every draw. Only for SDL's software renderer drawing into an RGBA32 surface: an
    // accelerated renderer scales on the GPU.
    bool prescaledCopies = false;
    // Opaque textures and fills are drawn without blending, and the frame's clear is skipped when
    // its first draw covers the whole frame opaquely.
    bool opaqueDraws = true;
};

class RenderDevice final : public DrawResources {
public:
    // `renderer` stays owned by the caller and must outlive this device.
    explicit RenderDevice(SDL_Renderer* renderer, DrawShortcuts shortcuts = {});
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    SDL_Renderer* sdl() const { return renderer_; }
    PixelSize outputSize() const;
    FontLibrary& fonts() { return fonts_; }

    // The clear waits for the first draw: one that covers the whole frame with opaque pixels
    // makes it unnecessary.
    void BeginFrame(Color clear);

    // A frame that would put exactly the pixels of the last one drawn (the same clear, clips and
    // quads, with no texture made or freed since) is not drawn at all: most frames of a still
    // screen. The target keeps the last frame's pixels, and frameUnchanged() tells the backend
    // there is nothing new to present. Off by default: a caller that draws into the target
    // behind the device's back must not turn it on.
    void SetSkipUnchangedFrames(bool on);
    // The frame since BeginFrame was not drawn: it is the last one drawn, pixel for pixel.
    bool frameUnchanged() const { return unchanged_; }
    // The next frame is drawn whatever it holds (the window lost its pixels: exposed, resized).
    void InvalidateFrame() { have_last_ = false; }
    // Frames found unchanged, since the device was made.
    std::int64_t unchangedFrames() const { return unchanged_frames_; }
    // Flushes, evicts images nobody drew for a while and counts the frame.
    void EndFrame();

    // Pixels outside the rectangle are left alone until the clip is reset (nullopt).
    void SetClip(std::optional<SDL_Rect> rect);

    // The GPU copy of an asset texture, made on first use and dropped once the asset is gone.
    // Textures are treated as immutable after their first upload. Null when SDL refuses it.
    SDL_Texture* Upload(const std::shared_ptr<const Texture>& texture);
    TextureHandle TextureFor(const std::shared_ptr<const Texture>& texture) override { return Handle(Upload(texture)); }

    // The UI names this device's textures by handle: the SDL pointer itself, opaque to it.
    static TextureHandle Handle(SDL_Texture* texture) { return reinterpret_cast<TextureHandle>(texture); }
    static SDL_Texture* Resolve(TextureHandle handle) { return reinterpret_cast<SDL_Texture*>(handle); }

    // The rendered text, cached while it keeps being drawn. wrapWidth 0: one line per '\n'.
    // Empty when the text is empty or no font could be had.
    TextImage RenderText(std::string_view fontName, int pixelSize, std::string_view text, int wrapWidth,
                         TextHAlign align) override;

    // A quad in the order top-left, top-right, bottom-right, bottom-left (any orientation works;
    // the two triangles are 0-1-2 and 0-2-3). texture null: plain colour.
    void AddQuad(SDL_Texture* texture, const SDL_Vertex (&corners)[4]);
    // Everything submitted so far (the clear included) is in the render target.
    void Flush();

    // Exactly the frame drawn so far, before it is presented.
    FrameImage ReadPixels();

    struct Stats {
        int drawCalls = 0;
        int quads = 0;
        bool cleared = false;  // false when an opaque full-frame draw made the clear unnecessary
    };
    const Stats& lastFrameStats() const { return last_stats_; }
    std::size_t cachedTextCount() const { return text_cache_.size(); }
    std::size_t cachedTextureCount() const { return textures_.size(); }
    std::size_t scaledCopyCount() const { return scaled_.count(); }

private:
    // One call of the frame as it was asked for, kept to tell an unchanged frame from the last.
    // Filled from zeroes, so that two equal calls are equal byte for byte.
    struct FrameCall {
        SDL_Texture* texture = nullptr;
        std::int32_t kind = 0;  // kQuad, kClip, kNoClip
        SDL_Rect clip{};
        std::int32_t unused = 0;
        SDL_Vertex corners[4]{};
    };
    enum : std::int32_t { kQuad, kClip, kNoClip };
    void Record(SDL_Texture* texture, std::int32_t kind, const SDL_Rect* clip, const SDL_Vertex* corners);
    // Decides at the frame's end whether it must be drawn, and draws it.
    void FinishRecordedFrame();
    void DrawCalls(Color clear, const std::vector<FrameCall>& calls);
    void BeginDrawing(Color clear);
    void SetClipNow(std::optional<SDL_Rect> rect);
    void AddQuadNow(SDL_Texture* texture, const SDL_Vertex (&corners)[4]);

    bool DrawUprightRect(SDL_Texture* texture, const SDL_Vertex (&corners)[4]);
    void FlushBatch();
    // Runs the pending clear unless the draw about to be made covers the whole frame opaquely.
    void ClearBefore(bool drawCoversFrame);
    bool CoversFrame(const SDL_FRect& rect) const;
    // True when SDL's own stretch of a draw into `cell` gives the pixels of a pre-scaled copy: the
    // cell is not cut by the clip rectangle (SDL then rounds a clipped source region), or it
    // reaches past the target (SDL then stretches the whole region into a temporary first).
    bool StretchMatchesCopy(const SDL_Rect& cell) const;
    void DestroyUpload(SDL_Texture* texture);

    struct CachedTexture {
        std::weak_ptr<const Texture> asset;
        SDL_Texture* texture = nullptr;
        bool opaque = false;  // every texel's alpha is 255: drawn without blending
    };
    struct CachedText {
        TextImage image;
        std::int64_t lastUsedFrame = 0;
    };

    SDL_Renderer* renderer_;
    FontLibrary fonts_;
    std::unordered_map<const Texture*, CachedTexture> textures_;
    std::unordered_map<SDL_Texture*, const Texture*> uploaded_from_;  // keys of textures_ by upload
    DrawShortcuts shortcuts_;
    ScaledTextureCache scaled_;
    std::optional<SDL_Rect> clip_;
    PixelSize frame_size_;
    bool clear_pending_ = false;
    Color clear_color_;
    std::map<std::string, CachedText, std::less<>> text_cache_;
    std::int64_t frame_ = 0;

    bool skip_unchanged_ = false;
    bool recording_ = false;  // between BeginFrame and the frame's flush, with skipping on
    bool unchanged_ = false;
    bool have_last_ = false;
    Color recorded_clear_;
    Color last_clear_;
    PixelSize last_size_;
    std::vector<FrameCall> calls_;
    std::vector<FrameCall> last_calls_;
    // Moves whenever a texture is made or freed: a new texture may have an old one's address.
    std::uint64_t texture_epoch_ = 0;
    std::uint64_t last_epoch_ = 0;
    std::int64_t unchanged_frames_ = 0;

    SDL_Texture* batch_texture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    Stats stats_;
    Stats last_stats_;
};

}  // namespace engine
