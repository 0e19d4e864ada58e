#pragma once
// RenderCameraTool: renders what one camera draws into an offscreen texture, for previews and
// snapshots, and hands it out as PNG bytes. The render texture is one of the engine's offscreen
// targets, so it works the same headless and in a window and never disturbs the frame the player
// sees; the camera draws into it whenever the tool renders (GetBytes renders first, so its bytes
// are the current view).
//
// This engine's cameras are orthographic and turn about z only: SetTarget places the camera at
// its local position and keeps the requested Euler angles in targetRotation; only their z turns
// the camera. The depth-buffer bits and the colour format are kept as given; the texture is
// always 8-bit RGBA, which is what the PNG holds.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/component.h"
#include "engine/base/math.h"
#include "engine/ui/camera.h"

namespace engine {
class OffscreenTarget;
class RawImage;
class SceneObject;
}  // namespace engine

namespace zintra {

// An offscreen target of a fixed size.
class RenderTexture {
public:
    RenderTexture(int width, int height, int depth, int format);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    bool ok() const { return target_ != nullptr; }
    int width, height, depth, format;

    // Draws the camera's canvases into the texture.
    void Render(const engine::World& world, const engine::Camera& camera);
    // The pixels as a readable RGBA texture, rows from the top.
    std::shared_ptr<engine::Texture> Read() const;

private:
    std::unique_ptr<engine::OffscreenTarget> target_;
};

class RenderCameraTool : public engine::Component {
public:
    static constexpr engine::Vec3 TARGET_POS{0.0f, 0.55f, 7.0f};
    static constexpr engine::Vec3 TARGET_ROT{0.0f, 180.0f, 0.0f};
    static constexpr float kFieldOfView = 10.0f;  // degrees; kept for the record, the cameras here are orthographic

    engine::Camera* renderCamera = nullptr;
    engine::SceneObject* target = nullptr;
    std::shared_ptr<RenderTexture> renderTexture;
    engine::Vec3 targetRotation;  // Euler angles SetTarget was given
    // The texture a layout asks for: the tool takes it once its camera is known, which is only
    // after the whole tree (and every field) is read.
    struct LayoutTexture {
        int width = 256, height = 256, depth = 24, format = 0;
    } layoutTexture;

    // A new "ModelCamera" object with a camera: these clear flags and culling mask, a fully
    // transparent background.
    static engine::Camera* CreateCamera(engine::CameraClearFlags clearFlags, std::uint32_t layerMask);
    // A new tool (on the camera's object) rendering camera into a new texture; raw, when given,
    // shows the rendered view.
    static RenderCameraTool* CreateRender(engine::Camera* camera, engine::RawImage* raw, int width, int height,
                                          int depth = 24, int format = 0);
    static RenderCameraTool* CreateRender(engine::Camera* camera, int width, int height, int depth = 24, int format = 0);

    void AddRenderTex(engine::Camera* camera, int width, int height, int depth = 24, int format = 0);
    void SetTarget(engine::SceneObject* go, engine::Vec3 pos = TARGET_POS, engine::Vec3 rot = TARGET_ROT);
    // Renders the view now (and shows it in the raw image, when there is one).
    void Render();
    // PNG of the current view; empty when there is no texture.
    std::vector<std::uint8_t> GetBytes();
    static std::vector<std::uint8_t> GetBytes(const RenderTexture& texture);
    // PNG of a raw-image element's texture.
    static std::vector<std::uint8_t> GetBytes(const engine::RawImage& image);
    static std::shared_ptr<engine::Texture> TextureToTexture2D(const RenderTexture& texture);
    void SetVisible(bool visible);
    // Drops the render texture and destroys the camera's object (this tool with it).
    void Destroy();

private:
    engine::RawImage* shownIn_ = nullptr;
};

}  // namespace zintra
