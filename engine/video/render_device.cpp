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

}  // namespace

RenderDevice::RenderDevice(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

RenderDevice::~RenderDevice() {
    for (auto& [key, entry] : textures_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    for (auto& [key, entry] : text_cache_)
        if (entry.image.texture) SDL_DestroyTexture(entry.image.texture);
}

PixelSize RenderDevice::outputSize() const {
    PixelSize size;
    if (SDL_GetRendererOutputSize(renderer_, &size.width, &size.height) != 0) return {};
    return size;
}

void RenderDevice::BeginFrame(Color clear) {
    stats_ = {};
    batch_texture_ = nullptr;
    vertices_.clear();
    indices_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, Color::ToByte(clear.r), Color::ToByte(clear.g), Color::ToByte(clear.b),
                           Color::ToByte(clear.a));
    SDL_RenderClear(renderer_);
}

void RenderDevice::EndFrame() {
    Flush();
    last_stats_ = stats_;
    ++frame_;
    for (auto it = text_cache_.begin(); it != text_cache_.end();) {
        if (frame_ - it->second.lastUsedFrame > kTextKeepFrames) {
            if (it->second.image.texture) SDL_DestroyTexture(it->second.image.texture);
            it = text_cache_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.asset.expired()) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void RenderDevice::SetClip(std::optional<SDL_Rect> rect) {
    Flush();
    SDL_RenderSetClipRect(renderer_, rect ? &*rect : nullptr);
}

SDL_Texture* RenderDevice::Upload(const std::shared_ptr<const Texture>& texture) {
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->rgba.size() < static_cast<std::size_t>(texture->width) * texture->height * 4)
        return nullptr;
    auto it = textures_.find(texture.get());
    if (it != textures_.end()) {
        // Same address, different asset: the old one died and memory was reused.
        if (it->second.asset.lock() == texture) return it->second.texture;
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        textures_.erase(it);
    }
    SDL_Texture* gpu =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture->width, texture->height);
    if (gpu) {
        SDL_UpdateTexture(gpu, nullptr, texture->rgba.data(), texture->width * 4);
        SDL_SetTextureBlendMode(gpu, SDL_BLENDMODE_BLEND);
        // Set per texture rather than by hint, so the window and headless frames sample alike.
        SDL_SetTextureScaleMode(gpu, SDL_ScaleModeLinear);
    } else {
        LogError("video: cannot upload texture \"" + texture->name + "\": " + SDL_GetError());
    }
    textures_[texture.get()] = {texture, gpu};
    return gpu;
}

RenderDevice::TextImage RenderDevice::RenderText(std::string_view fontName, int pixelSize, std::string_view text,
                                                 int wrapWidth, TextHAlign align) {
    if (text.empty() || pixelSize <= 0) return {};
    std::string key;
    key.reserve(text.size() + fontName.size() + 24);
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
        TTF_SetFontWrappedAlign(font, align == TextHAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                      : align == TextHAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                                    : TTF_WRAPPED_ALIGN_RIGHT);
        const std::string owned(text);  // SDL_ttf wants a terminated string
        SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, owned.c_str(), SDL_Color{255, 255, 255, 255},
                                                              static_cast<Uint32>(wrapWidth > 0 ? wrapWidth : 0));
        if (surface) {
            entry.image.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            entry.image.width = surface->w;
            entry.image.height = surface->h;
            if (entry.image.texture) SDL_SetTextureBlendMode(entry.image.texture, SDL_BLENDMODE_BLEND);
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
    return v[0].position.y == v[1].position.y && v[2].position.y == v[3].position.y &&
           v[0].position.x == v[3].position.x && v[1].position.x == v[2].position.x &&
           v[0].position.x < v[1].position.x && v[0].position.y < v[3].position.y && SameColor(v[0].color, v[1].color) &&
           SameColor(v[0].color, v[2].color) && SameColor(v[0].color, v[3].color);
}

bool NearWhole(float f, int& out) {
    const float r = std::round(f);
    if (std::fabs(f - r) > 1e-3f) return false;
    out = static_cast<int>(r);
    return true;
}

}  // namespace

bool RenderDevice::DrawUprightRect(SDL_Texture* texture, const SDL_Vertex (&v)[4]) {
    if (!IsUprightRect(v)) return false;
    const SDL_FRect dst{v[0].position.x, v[0].position.y, v[1].position.x - v[0].position.x,
                        v[3].position.y - v[0].position.y};
    const SDL_Color c = v[0].color;
    if (!texture) {
        Flush();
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
    if (!NearWhole(v[0].tex_coord.x * tw, x0) || !NearWhole(v[0].tex_coord.y * th, y0) ||
        !NearWhole(v[1].tex_coord.x * tw, x1) || !NearWhole(v[3].tex_coord.y * th, y1) || x1 <= x0 || y1 <= y0)
        return false;
    Flush();
    const SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
    SDL_FRect at = dst;
    // Drawn at its own size (text, most icons): land on whole pixels, so that no renderer blurs
    // it by sampling between texels and every renderer puts it on the same pixels.
    if (std::fabs(at.w - src.w) < 0.01f && std::fabs(at.h - src.h) < 0.01f) {
        at.x = std::round(at.x);
        at.y = std::round(at.y);
        at.w = static_cast<float>(src.w);
        at.h = static_cast<float>(src.h);
    }
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    SDL_RenderCopyF(renderer_, texture, &src, &at);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    ++stats_.quads;
    ++stats_.drawCalls;
    return true;
}

void RenderDevice::AddQuad(SDL_Texture* texture, const SDL_Vertex (&corners)[4]) {
    // Upright rectangles (most of the UI) take SDL's rectangle paths: the software renderer
    // fills and blits them many times faster than it rasterises triangles.
    if (DrawUprightRect(texture, corners)) return;
    if (texture != batch_texture_) {
        Flush();
        batch_texture_ = texture;
    }
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), corners, corners + 4);
    const int quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices_.insert(indices_.end(), quad, quad + 6);
    ++stats_.quads;
}

void RenderDevice::Flush() {
    if (vertices_.empty()) return;
    SDL_RenderGeometry(renderer_, batch_texture_, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    ++stats_.drawCalls;
    vertices_.clear();
    indices_.clear();
}

FrameImage RenderDevice::ReadPixels() {
    Flush();
    FrameImage image;
    const PixelSize size = outputSize();
    if (size.width <= 0 || size.height <= 0) return image;
    image.width = size.width;
    image.height = size.height;
    image.rgba.resize(static_cast<std::size_t>(size.width) * size.height * 4);
    // Read the whole output: the clip rectangle must not crop the screenshot.
    SDL_Rect clip;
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
