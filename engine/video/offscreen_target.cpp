/*
 * Builds a software renderer over a private surface, draws one camera's view into it and copies
 * the pixels out as a texture. The usual order is Create, RenderCamera, then Read.
 */
#include "engine/video/offscreen_target.h"

#include <SDL.h>

#include "engine/base/screen.h"
#include "engine/video/render_device.h"
#include "engine/video/ui_renderer.h"

namespace engine {

std::unique_ptr<OffscreenTarget> OffscreenTarget::Create(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        error = "no texture of " + std::to_string(width) + "x" + std::to_string(height);
        return nullptr;
    }
    // The constructor is private, which rules out make_unique. From here on, an early return lets
    // the destructor free whatever was already made.
    std::unique_ptr<OffscreenTarget> target(new OffscreenTarget(width, height));
    target->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    target->renderer_ = target->surface_ ? SDL_CreateSoftwareRenderer(target->surface_) : nullptr;
    if (!target->renderer_) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(target->renderer_, SDL_BLENDMODE_BLEND);
    target->device_ = std::make_unique<RenderDevice>(target->renderer_);
    return target;
}

OffscreenTarget::OffscreenTarget(int width, int height) : width_(width), height_(height) {}

// The device goes first because its textures belong to the renderer, then the renderer, then the
// surface it draws into.
OffscreenTarget::~OffscreenTarget() {
    device_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenTarget::RenderCamera(const World& world, const Camera& camera) {
    const int screenW = Screen::width(), screenH = Screen::height();
    Screen::SetSize(width_, height_);
    UIRenderer renderer;
    renderer.RenderCamera(world, *device_, camera);
    // Read does not flush, so queued quads and a pending clear must reach the surface here.
    device_->Flush();
    Screen::SetSize(screenW, screenH);
}

std::shared_ptr<Texture> OffscreenTarget::Read(std::string name) const {
    auto texture = std::make_shared<Texture>(std::move(name));
    texture->width = width_;
    texture->height = height_;
    // Four bytes per pixel with no row padding, matching the pitch of width_ * 4 passed below.
    texture->rgba.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, texture->rgba.data(), width_ * 4) != 0)
        return nullptr;
    return texture;
}

}  // namespace engine
