/*
 * Draws coloured and textured quads through an SDL renderer and caches the textures they need. A
 * frame runs from BeginFrame through SetClip and AddQuad calls to EndFrame. With unchanged-frame
 * skipping on, those calls are only recorded, and Flush compares them with the last drawn frame
 * before replaying them; otherwise they draw at once. Upright rectangles go straight to SDL's
 * rectangle calls while other quads gather in a batch, which is flushed whenever order, texture or
 * clip would otherwise be lost. The frame's clear is held back until the first draw, which may
 * make it unnecessary.
 */
#include "engine/video/render_device.h"

#include <SDL_ttf.h>

#include <cmath>
#include <cstring>

#include "engine/core/log.h"

namespace engine {

namespace {

// Text images not drawn for this many frames are freed; a label that changes every frame (a
// clock) then keeps about a second of old images around at most.
constexpr std::int64_t kTextKeepFrames = 60;

// Textures drawn at another size than their own stay pre-scaled this many frames after their last
// draw, like text images.
constexpr std::int64_t kScaledKeepFrames = 60;

// Looks at every fourth byte from index 3, the alpha values. The caller must have checked that
// rgba holds width * height * 4 bytes, as Upload does.
bool AllOpaque(const Texture& texture) {
    const std::size_t n = static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height) * 4;
    for (std::size_t i = 3; i < n; i += 4)
        if (texture.rgba[i] != 255) return false;
    return true;
}

}  // namespace

RenderDevice::RenderDevice(SDL_Renderer* renderer, DrawShortcuts shortcuts)
    : renderer_(renderer), shortcuts_(shortcuts), scaled_(renderer) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Uploads go through DestroyUpload, which also drops their scaled copies. Text images have no such
// records and are destroyed directly.
RenderDevice::~RenderDevice() {
    for (auto& [key, entry] : textures_) DestroyUpload(entry.texture);
    for (auto& [key, entry] : text_cache_)
        if (entry.image.texture) SDL_DestroyTexture(Resolve(entry.image.texture));
}

PixelSize RenderDevice::outputSize() const {
    PixelSize size;
    if (SDL_GetRendererOutputSize(renderer_, &size.width, &size.height) != 0) return {};
    return size;
}

// Drops the records keyed by this pointer before the texture dies, since SDL may give a later
// texture the same address. The epoch bump stops a recorded frame from matching an older one
// through such a reused pointer.
void RenderDevice::DestroyUpload(SDL_Texture* texture) {
    if (!texture) return;
    ++texture_epoch_;
    scaled_.Forget(texture);
    uploaded_from_.erase(texture);
    SDL_DestroyTexture(texture);
}

// Forgetting the last frame forces the next recorded one to be drawn.
void RenderDevice::SetSkipUnchangedFrames(bool on) {
    skip_unchanged_ = on;
    have_last_ = false;
}

// When recording, nothing reaches the renderer before Flush, so the clear colour is kept for the
// comparison and the replay.
void RenderDevice::BeginFrame(Color clear) {
    unchanged_ = false;
    if (skip_unchanged_) {
        recording_ = true;
        recorded_clear_ = clear;
        calls_.clear();
        return;
    }
    BeginDrawing(clear);
}

void RenderDevice::Record(SDL_Texture* texture, std::int32_t kind, const SDL_Rect* clip, const SDL_Vertex* corners) {
    FrameCall& call = calls_.emplace_back();
    // Calls are compared with memcmp, so padding and unused fields must be zero for equal calls to
    // have equal bytes.
    std::memset(static_cast<void*>(&call), 0, sizeof call);
    call.texture = texture;
    call.kind = kind;
    if (clip) call.clip = *clip;
    if (corners) std::memcpy(call.corners, corners, sizeof call.corners);
}

// Ends recording, then either marks the frame unchanged or draws it and keeps it as the one to
// compare with next.
void RenderDevice::FinishRecordedFrame() {
    recording_ = false;
    const PixelSize size = outputSize();
    const auto sameColor = [](const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    // Equal calls are not enough: the epoch must match because the same texture pointer could now
    // hold other pixels, and the output size because a resized target needs a new drawing. The
    // empty() test keeps memcmp away from the null data of an empty vector.
    if (have_last_ && texture_epoch_ == last_epoch_ && size == last_size_ && sameColor(recorded_clear_, last_clear_) &&
        calls_.size() == last_calls_.size() &&
        (calls_.empty() || std::memcmp(calls_.data(), last_calls_.data(), calls_.size() * sizeof(FrameCall)) == 0)) {
        unchanged_ = true;
        ++unchanged_frames_;
        last_stats_ = {};
        return;
    }
    DrawCalls(recorded_clear_, calls_);
    // Swapping keeps both buffers' memory in use; the old calls left in calls_ are cleared by the
    // next BeginFrame.
    calls_.swap(last_calls_);
    last_clear_ = recorded_clear_;
    last_size_ = size;
    last_epoch_ = texture_epoch_;
    have_last_ = true;
}

// Replays calls in their recorded order, so each quad gets the clip that was in force when it was
// added. ReadPixels uses it too, to redraw a skipped frame.
void RenderDevice::DrawCalls(Color clear, const std::vector<FrameCall>& calls) {
    BeginDrawing(clear);
    for (const FrameCall& call : calls) {
        if (call.kind == kClip) SetClipNow(call.clip);
        else if (call.kind == kNoClip) SetClipNow(std::nullopt);
        else AddQuadNow(call.texture, call.corners);
    }
    SetClipNow(std::nullopt);
    FlushBatch();
    // A frame without any quads still has to be cleared.
    ClearBefore(false);
}

// Resets per-frame state and only notes the clear. The frame size is taken once here, and
// CoversFrame and StretchMatchesCopy rely on it for the rest of the frame.
void RenderDevice::BeginDrawing(Color clear) {
    stats_ = {};
    batch_texture_ = nullptr;
    vertices_.clear();
    indices_.clear();
    clip_.reset();
    SDL_RenderSetClipRect(renderer_, nullptr);
    frame_size_ = outputSize();
    clear_color_ = clear;
    clear_pending_ = true;
}

// Must run before anything is drawn. The first call of a frame settles the clear, by doing it or
// by leaving it out when an opaque draw is about to overwrite every pixel; later calls return at
// once.
void RenderDevice::ClearBefore(bool drawCoversFrame) {
    if (!clear_pending_) return;
    clear_pending_ = false;
    if (drawCoversFrame && shortcuts_.opaqueDraws) return;
    const Color c = clear_color_;
    SDL_SetRenderDrawColor(renderer_, Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(c.a));
    SDL_RenderClear(renderer_);  // ignores the clip rectangle, as the frame's clear must
    stats_.cleared = true;
}

// True only if the rectangle fills the frame under both ways of rounding. On a frame 100 wide, x =
// 0.5 with w = 100 truncates to 0..100 and passes the second test, but fails the first because the
// left edge is not fully covered.
bool RenderDevice::CoversFrame(const SDL_FRect& r) const {
    const int w = frame_size_.width, h = frame_size_.height;
    if (w <= 0 || h <= 0) return false;
    // A clip that cuts into the frame leaves pixels outside it that still need the clear.
    if (clip_ && (clip_->x > 0 || clip_->y > 0 || clip_->x + clip_->w < w || clip_->y + clip_->h < h)) return false;
    // Both as drawn (floats, an accelerated renderer) and as the software renderer truncates it.
    const bool exact = r.x <= 0.0f && r.y <= 0.0f && r.x + r.w >= static_cast<float>(w) && r.y + r.h >= static_cast<float>(h);
    const int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
    const bool truncated = x <= 0 && y <= 0 && x + static_cast<int>(r.w) >= w && y + static_cast<int>(r.h) >= h;
    return exact && truncated;
}

// False in one case only: a cell wholly inside the frame that the clip rectangle cuts. In a
// 100x100 frame with clip {0, 0, 30, 30}, cell {10, 10, 40, 40} gives false, and the caller then
// stretches the original instead of using a pre-scaled copy.
bool RenderDevice::StretchMatchesCopy(const SDL_Rect& cell) const {
    const int w = frame_size_.width, h = frame_size_.height;
    if (cell.x < 0 || cell.y < 0 || cell.x + cell.w > w || cell.y + cell.h > h) return true;
    if (!clip_) return true;
    return cell.x >= clip_->x && cell.y >= clip_->y && cell.x + cell.w <= clip_->x + clip_->w &&
           cell.y + cell.h <= clip_->y + clip_->h;
}

// Finishes the drawing first, because the caches freed below may hold textures that queued quads
// still use.
void RenderDevice::EndFrame() {
    Flush();
    // For an unchanged frame FinishRecordedFrame has already zeroed last_stats_, and stats_ still
    // describes an older frame.
    if (!unchanged_) last_stats_ = stats_;
    ++frame_;
    for (auto it = text_cache_.begin(); it != text_cache_.end();) {
        // The frame number has already moved on: an image last used in frame 10 survives when
        // frame_ reaches 70 and is freed at 71.
        if (frame_ - it->second.lastUsedFrame > kTextKeepFrames) {
            if (it->second.image.texture) SDL_DestroyTexture(Resolve(it->second.image.texture));
            ++texture_epoch_;
            it = text_cache_.erase(it);
        } else {
            ++it;
        }
    }
    scaled_.Evict(frame_ - kScaledKeepFrames);
    for (auto it = textures_.begin(); it != textures_.end();) {
        // The cache does not keep assets alive; once the last owner lets go, the upload is freed
        // here.
        if (it->second.asset.expired()) {
            DestroyUpload(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void RenderDevice::SetClip(std::optional<SDL_Rect> rect) {
    if (recording_) return Record(nullptr, rect ? kClip : kNoClip, rect ? &*rect : nullptr, nullptr);
    SetClipNow(rect);
}

// Quads already queued belong to the old clip, so they are drawn before it changes.
void RenderDevice::SetClipNow(std::optional<SDL_Rect> rect) {
    FlushBatch();
    clip_ = rect;
    SDL_RenderSetClipRect(renderer_, rect ? &*rect : nullptr);
}

// Returns the cached texture for an asset, uploading it on first use. The device keeps ownership,
// so callers must not destroy the result. Null comes back for a missing asset, an empty size or
// too few bytes.
SDL_Texture* RenderDevice::Upload(const std::shared_ptr<const Texture>& texture) {
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->rgba.size() < static_cast<std::size_t>(texture->width) * texture->height * 4)
        return nullptr;
    auto it = textures_.find(texture.get());
    if (it != textures_.end()) {
        // Same address, different asset: the old one died and memory was reused.
        if (it->second.asset.lock() == texture) return it->second.texture;
        DestroyUpload(it->second.texture);
        textures_.erase(it);
    }
    // A new texture may land on the address of a destroyed one, so recorded frames must not match
    // across this point.
    ++texture_epoch_;
    SDL_Texture* gpu =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture->width, texture->height);
    if (gpu) {
        SDL_UpdateTexture(gpu, nullptr, texture->rgba.data(), texture->width * 4);
        SDL_SetTextureBlendMode(gpu, SDL_BLENDMODE_BLEND);
        // Set per texture rather than by hint, so the window and headless frames sample alike.
        SDL_SetTextureScaleMode(gpu, SDL_ScaleModeLinear);
        uploaded_from_[gpu] = texture.get();
    } else {
        LogError("video: cannot upload texture \"" + texture->name + "\": " + SDL_GetError());
    }
    // Stored even when the upload failed, so a failing asset is logged once rather than every
    // frame.
    textures_[texture.get()] = {texture, gpu, gpu && AllOpaque(*texture)};
    return gpu;
}

// Renders text in white, so the corner colours of the quad that shows it can tint it and one image
// serves every colour. The result stays in the cache and must not be destroyed by the caller.
RenderDevice::TextImage RenderDevice::RenderText(std::string_view fontName, int pixelSize, std::string_view text,
                                                 int wrapWidth, TextHAlign align) {
    if (text.empty() || pixelSize <= 0) return {};
    std::string key;
    key.reserve(text.size() + fontName.size() + 24);
    // Separators keep neighbouring numbers apart: size 1 with wrap 20 and size 12 with wrap 0
    // would otherwise both read 120. The text comes last, so nothing in it can shift the fields
    // before it.
    key.append(fontName).append("\x1f").append(std::to_string(pixelSize)).append("\x1f");
    key.append(std::to_string(wrapWidth)).append("\x1f").append(std::to_string(static_cast<int>(align)));
    key.append("\x1f").append(text);
    if (auto it = text_cache_.find(key); it != text_cache_.end()) {
        it->second.lastUsedFrame = frame_;
        return it->second.image;
    }
    CachedText entry;
    entry.lastUsedFrame = frame_;
    if (TTF_Font* font = fonts_.Get(fontName, pixelSize)) {
        // Alignment is a setting of the font handle, which is shared by every text of that font
        // and size, so it is set before each rendering.
        TTF_SetFontWrappedAlign(font, align == TextHAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                      : align == TextHAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                                    : TTF_WRAPPED_ALIGN_RIGHT);
        const std::string owned(text);  // SDL_ttf wants a terminated string
        // A wrap width of 0 breaks lines only at newlines.
        SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, owned.c_str(), SDL_Color{255, 255, 255, 255},
                                                              static_cast<Uint32>(wrapWidth > 0 ? wrapWidth : 0));
        if (surface) {
            SDL_Texture* glyphs = SDL_CreateTextureFromSurface(renderer_, surface);
            ++texture_epoch_;
            entry.image.texture = Handle(glyphs);
            entry.image.width = surface->w;
            entry.image.height = surface->h;
            if (glyphs) SDL_SetTextureBlendMode(glyphs, SDL_BLENDMODE_BLEND);
            SDL_FreeSurface(surface);
        }
    }
    // Cached even when empty, so a missing font costs one failed lookup, not one per frame.
    text_cache_.emplace(std::move(key), entry);
    return entry.image;
}

namespace {

bool SameColor(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// An upright rectangle with one colour: top-left, top-right, bottom-right, bottom-left, in that
// order, not mirrored.
bool IsUprightRect(const SDL_Vertex (&v)[4]) {
    // The strict comparisons reject empty and mirrored rectangles, which then take the triangle
    // path.
    return v[0].position.y == v[1].position.y && v[2].position.y == v[3].position.y &&
           v[0].position.x == v[3].position.x && v[1].position.x == v[2].position.x &&
           v[0].position.x < v[1].position.x && v[0].position.y < v[3].position.y && SameColor(v[0].color, v[1].color) &&
           SameColor(v[0].color, v[2].color) && SameColor(v[0].color, v[3].color);
}

// Texture coordinates are fractions, so multiplying them back by the texture size can miss a whole
// number slightly: 31.9995 passes as 32, 31.99 is refused. The output is written only on success.
bool NearWhole(float f, int& out) {
    const float r = std::round(f);
    if (std::fabs(f - r) > 1e-3f) return false;
    out = static_cast<int>(r);
    return true;
}

}  // namespace

// Draws the quad with SDL's fill or copy if it can. False means nothing was drawn or flushed, and
// the caller has to batch the quad instead.
bool RenderDevice::DrawUprightRect(SDL_Texture* texture, const SDL_Vertex (&v)[4]) {
    if (!IsUprightRect(v)) return false;
    const SDL_FRect dst{v[0].position.x, v[0].position.y, v[1].position.x - v[0].position.x,
                        v[3].position.y - v[0].position.y};
    const SDL_Color c = v[0].color;
    if (!texture) {
        // Triangles queued earlier lie below this rectangle and must be drawn first.
        FlushBatch();
        ClearBefore(c.a == 255 && CoversFrame(dst));
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        // An opaque fill replaces what is below: the software renderer then copies instead of
        // blending every pixel, which makes full-screen backgrounds several times cheaper.
        if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRectF(renderer_, &dst);
        if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        ++stats_.quads;
        ++stats_.drawCalls;
        return true;
    }
    // The texture region must also be upright and whole pixels, or sampling would differ.
    if (v[0].tex_coord.y != v[1].tex_coord.y || v[2].tex_coord.y != v[3].tex_coord.y ||
        v[0].tex_coord.x != v[3].tex_coord.x || v[1].tex_coord.x != v[2].tex_coord.x)
        return false;
    int tw = 0, th = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0) return false;
    int x0, y0, x1, y1;
    // For a texture 64 wide, coordinates 0.25 to 0.75 give x0 = 16 and x1 = 48, a source 32 wide.
    // A mirrored or empty region is refused.
    if (!NearWhole(v[0].tex_coord.x * tw, x0) || !NearWhole(v[0].tex_coord.y * th, y0) ||
        !NearWhole(v[1].tex_coord.x * tw, x1) || !NearWhole(v[3].tex_coord.y * th, y1) || x1 <= x0 || y1 <= y0)
        return false;
    FlushBatch();
    const SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
    SDL_FRect at = dst;
    // Text images are not in this map, so asset stays null for them: they are blended and never
    // pre-scaled.
    const auto upload = uploaded_from_.find(texture);
    const CachedTexture* asset = nullptr;
    if (upload != uploaded_from_.end())
        if (auto it = textures_.find(upload->second); it != textures_.end()) asset = &it->second;
    // Drawn at its own size (text, most icons): land on whole pixels, so that no renderer blurs
    // it by sampling between texels and every renderer puts it on the same pixels.
    if (std::fabs(at.w - src.w) < 0.01f && std::fabs(at.h - src.h) < 0.01f) {
        // A 32-pixel icon at x = 10.4 is drawn at 10, with its size set to exactly 32 so nothing
        // is stretched.
        at.x = std::round(at.x);
        at.y = std::round(at.y);
        at.w = static_cast<float>(src.w);
        at.h = static_cast<float>(src.h);
    }
    SDL_Texture* drawn = texture;
    const SDL_Rect* from = &src;
    if (shortcuts_.prescaledCopies && asset) {
        // The cell the software renderer draws into: it truncates each float.
        const SDL_Rect cell{static_cast<int>(at.x), static_cast<int>(at.y), static_cast<int>(at.w),
                            static_cast<int>(at.h)};
        // Only a real change of size needs a copy. A target at x = 10.7 with width 50.9 becomes a
        // cell at 10, 50 wide.
        if ((cell.w != src.w || cell.h != src.h) && cell.w > 0 && cell.h > 0 && StretchMatchesCopy(cell)) {
            // The asset may have lost its last owner since the upload; without its pixels the
            // original texture is stretched as usual.
            const std::shared_ptr<const Texture> pixels = asset->asset.lock();
            if (SDL_Texture* copy = pixels ? scaled_.Get(texture, *pixels, src, cell.w, cell.h, frame_) : nullptr) {
                drawn = copy;
                // The copy was made from the source region alone, so all of it is drawn.
                from = nullptr;
                at = {static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(cell.w),
                      static_cast<float>(cell.h)};
            }
        }
    }
    // Opaque texels replace what is below: skipping the blend gives the same pixels, faster.
    const bool opaque = shortcuts_.opaqueDraws && c.a == 255 && asset && asset->opaque;
    // Tested with the final position, after snapping or truncation, because that decides which
    // pixels are covered.
    ClearBefore(opaque && CoversFrame(at));
    SDL_SetTextureBlendMode(drawn, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(drawn, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(drawn, c.a);
    SDL_RenderCopyF(renderer_, drawn, from, &at);
    // Colour, alpha and blend settings stay with the texture, so they are put back for whoever
    // draws it next.
    SDL_SetTextureColorMod(drawn, 255, 255, 255);
    SDL_SetTextureAlphaMod(drawn, 255);
    SDL_SetTextureBlendMode(drawn, SDL_BLENDMODE_BLEND);
    ++stats_.quads;
    ++stats_.drawCalls;
    return true;
}

void RenderDevice::AddQuad(SDL_Texture* texture, const SDL_Vertex (&corners)[4]) {
    if (recording_) return Record(texture, kQuad, nullptr, corners);
    AddQuadNow(texture, corners);
}

void RenderDevice::AddQuadNow(SDL_Texture* texture, const SDL_Vertex (&corners)[4]) {
    // Upright rectangles (most of the UI) take SDL's rectangle paths: the software renderer
    // fills and blits them many times faster than it rasterises triangles.
    if (DrawUprightRect(texture, corners)) return;
    // One SDL_RenderGeometry call takes one texture, so a change of texture ends the batch.
    if (texture != batch_texture_) {
        FlushBatch();
        ClearBefore(false);
        batch_texture_ = texture;
    }
    // Two triangles share the diagonal from corner 0 to corner 2. The second quad in a batch has
    // base 4 and adds 4, 5, 6 and 4, 6, 7.
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), corners, corners + 4);
    const int quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices_.insert(indices_.end(), quad, quad + 6);
    ++stats_.quads;
}

// In a recorded frame this decides whether anything is drawn at all. Otherwise it sends the batch
// and makes sure the clear has happened even if no quad came.
void RenderDevice::Flush() {
    if (recording_) return FinishRecordedFrame();
    FlushBatch();
    ClearBefore(false);
}

void RenderDevice::FlushBatch() {
    if (vertices_.empty()) return;
    // Triangles are never taken to cover the frame, so a clear still pending is always carried out
    // before them.
    ClearBefore(false);
    SDL_RenderGeometry(renderer_, batch_texture_, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    ++stats_.drawCalls;
    vertices_.clear();
    indices_.clear();
}

// Returns the finished frame, or an empty image if the output has no size or SDL cannot read it.
// The flush also ends recording for this frame.
FrameImage RenderDevice::ReadPixels() {
    Flush();
    // An unchanged frame was not drawn; the target may no longer hold it (a presented back
    // buffer), so it is drawn again for the read and then counts as new.
    if (unchanged_) {
        DrawCalls(last_clear_, last_calls_);
        unchanged_ = false;
    }
    FrameImage image;
    const PixelSize size = outputSize();
    if (size.width <= 0 || size.height <= 0) return image;
    image.width = size.width;
    image.height = size.height;
    image.rgba.resize(static_cast<std::size_t>(size.width) * size.height * 4);
    // Read the whole output: the clip rectangle must not crop the screenshot.
    SDL_Rect clip;
    // The renderer's own clip is saved here and put back after the read, on failure too, so later
    // draws in the frame stay clipped as before.
    SDL_RenderGetClipRect(renderer_, &clip);
    const bool clipped = SDL_RenderIsClipEnabled(renderer_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), size.width * 4) != 0) {
        LogError(std::string("video: cannot read the frame back: ") + SDL_GetError());
        image = {};
    }
    if (clipped) SDL_RenderSetClipRect(renderer_, &clip);
    return image;
}

}  // namespace engine
