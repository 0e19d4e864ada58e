/*
 * Draws one camera into an offscreen texture and hands the picture to a raw image or encodes it as
 * PNG. RenderCameraTool holds the camera and a shared RenderTexture, which wraps the engine target
 * that does the drawing and reading. A picture changes only when Render runs, so the camera and
 * texture must be set before it. A missing camera or a failed target makes Render do nothing.
 */
#include "src/widgets/render_camera_tool.h"

#include "engine/png/encode_png.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/video/offscreen_target.h"

namespace zintra {

RenderTexture::RenderTexture(int w, int h, int d, int f) : width(w), height(h), depth(d), format(f) {
    std::string error;
    target_ = engine::OffscreenTarget::Create(w, h, error);
    // A failed target leaves the object usable but empty: ok() is false, Render does nothing and
    // Read returns null.
    if (!target_) engine::LogError("RenderTexture: " + error);
}

// Defined here because the header only forward-declares OffscreenTarget, and unique_ptr needs the
// full type to delete it.
RenderTexture::~RenderTexture() = default;

void RenderTexture::Render(const engine::World& world, const engine::Camera& camera) {
    if (target_) target_->RenderCamera(world, camera);
}

std::shared_ptr<engine::Texture> RenderTexture::Read() const {
    return target_ ? target_->Read("RenderTexture") : nullptr;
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
    // The plain overload returns null when there is no camera.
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
    // An existing texture is kept, so a second call switches the camera but ignores the new size.
    if (!renderTexture) renderTexture = std::make_shared<RenderTexture>(width, height, depth, format);
}

void RenderCameraTool::SetTarget(engine::SceneObject* go, engine::Vec3 pos, engine::Vec3 rot) {
    target = go;
    if (!renderCamera || !go) return;
    engine::Transform& t = renderCamera->transform();
    // pos counts from go, since the camera becomes its child. The default rotation (0, 180, 0) has
    // z = 0, so it leaves the camera unturned.
    renderCamera->sceneObject().SetParent(go, false);
    t.localPosition = pos;
    targetRotation = rot;
    t.localRotationZ = rot.z;
}

void RenderCameraTool::Render() {
    if (!renderCamera || !renderTexture || !renderTexture->ok()) return;
    renderTexture->Render(world(), *renderCamera);
    // The raw image gets the pixels as read now; later changes in the scene show only after
    // another Render.
    if (shownIn_) shownIn_->texture = renderTexture->Read();
}

std::vector<std::uint8_t> RenderCameraTool::GetBytes() {
    if (!renderTexture) return {};
    // Also refreshes the raw image. Without a camera this does nothing, and the PNG holds what the
    // texture already contained.
    Render();
    return GetBytes(*renderTexture);
}

// Encodes the texture as it stands, without rendering first.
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
    // Releases only this tool's share; another holder of the pointer keeps the texture alive.
    renderTexture.reset();
    if (renderCamera) world().Destroy(&renderCamera->sceneObject());
}

}  // namespace zintra
