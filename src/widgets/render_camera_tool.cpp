#include "src/widgets/render_camera_tool.h"

#include <cstring>

#include "engine/assets/encode_png.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/video/ui_renderer.h"
#include "engine/video/render_device.h"
#include "engine/base/screen.h"

namespace zintra {

RenderTexture::RenderTexture(int w, int h, int d, int f) : width(w), height(h), depth(d), format(f) {
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
        engine::LogError("RenderTexture: no texture of " + std::to_string(w) + "x" + std::to_string(h));
        return;
    }
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!renderer_) {
        engine::LogError(std::string("RenderTexture: ") + SDL_GetError());
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    device_ = std::make_unique<engine::RenderDevice>(renderer_);
}

RenderTexture::~RenderTexture() {
    device_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void RenderTexture::Render(const engine::World& world, const engine::Camera& camera) {
    if (!device_) return;
    // The UI lays out and projects against the screen's size: for this pass the screen is the
    // texture.
    const int screenW = engine::Screen::width(), screenH = engine::Screen::height();
    engine::Screen::SetSize(width, height);
    engine::UIRenderer renderer;
    renderer.RenderCamera(world, *device_, camera);
    device_->Flush();
    engine::Screen::SetSize(screenW, screenH);
}

std::shared_ptr<engine::Texture> RenderTexture::Read() const {
    if (!device_) return nullptr;
    auto texture = std::make_shared<engine::Texture>("RenderTexture");
    texture->width = width;
    texture->height = height;
    texture->rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, texture->rgba.data(), width * 4) != 0)
        return nullptr;
    return texture;
}

engine::Camera* RenderCameraTool::CreateCamera(engine::CameraClearFlags clearFlags, std::uint32_t layerMask) {
    engine::SceneObject* object = engine::World::Get().CreateObject("ModelCamera");
    auto* camera = object->AddComponent<engine::Camera>();
    camera->clearFlags = clearFlags;
    camera->cullingMask = layerMask;
    camera->backgroundColor = engine::Color::Clear();
    return camera;
}

RenderCameraTool* RenderCameraTool::CreateRender(engine::Camera* camera, engine::RawImage* raw, int width, int height,
                                                 int depth, int format) {
    RenderCameraTool* tool = CreateRender(camera, width, height, depth, format);
    if (tool) tool->shownIn_ = raw;
    return tool;
}

RenderCameraTool* RenderCameraTool::CreateRender(engine::Camera* camera, int width, int height, int depth, int format) {
    if (!camera) return nullptr;
    auto* tool = camera->sceneObject().AddComponent<RenderCameraTool>();
    tool->AddRenderTex(camera, width, height, depth, format);
    return tool;
}

void RenderCameraTool::AddRenderTex(engine::Camera* camera, int width, int height, int depth, int format) {
    renderCamera = camera;
    if (!renderTexture) renderTexture = std::make_shared<RenderTexture>(width, height, depth, format);
}

void RenderCameraTool::SetTarget(engine::SceneObject* go, engine::Vec3 pos, engine::Vec3 rot) {
    target = go;
    if (!renderCamera || !go) return;
    engine::Transform& t = renderCamera->transform();
    renderCamera->sceneObject().SetParent(go, false);
    t.localPosition = pos;
    targetRotation = rot;
    t.localRotationZ = rot.z;
}

void RenderCameraTool::Render() {
    if (!renderCamera || !renderTexture || !renderTexture->ok()) return;
    renderTexture->Render(world(), *renderCamera);
    if (shownIn_) shownIn_->texture = renderTexture->Read();
}

std::vector<std::uint8_t> RenderCameraTool::GetBytes() {
    if (!renderTexture) return {};
    Render();
    return GetBytes(*renderTexture);
}

std::vector<std::uint8_t> RenderCameraTool::GetBytes(const RenderTexture& texture) {
    const std::shared_ptr<engine::Texture> pixels = TextureToTexture2D(texture);
    if (!pixels) return {};
    std::string error;
    return engine::EncodePng(*pixels, error);
}

std::vector<std::uint8_t> RenderCameraTool::GetBytes(const engine::RawImage& image) {
    if (!image.texture) return {};
    std::string error;
    return engine::EncodePng(*image.texture, error);
}

std::shared_ptr<engine::Texture> RenderCameraTool::TextureToTexture2D(const RenderTexture& texture) {
    return texture.Read();
}

void RenderCameraTool::SetVisible(bool visible) {
    if (renderCamera) renderCamera->sceneObject().SetActive(visible);
}

void RenderCameraTool::Destroy() {
    renderTexture.reset();
    if (renderCamera) world().Destroy(&renderCamera->sceneObject());
}

}  // namespace zintra
