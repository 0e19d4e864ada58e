#pragma once
// A drawing target of a fixed size apart from the window: SDL's software renderer over an RGBA
// surface of its own, so it draws the same headless and in a window and never disturbs the
// frame the player sees. For previews and snapshots of one camera's view. Main thread only.
#include <memory>
#include <string>

#include "engine/assets/asset.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class Camera;
class RenderDevice;
class World;

class OffscreenTarget {
public:
    static constexpr int kMaxSide = 8192;

    // Null, with the reason, for a size outside 1..kMaxSide or when SDL refuses the target.
    static std::unique_ptr<OffscreenTarget> Create(int width, int height, std::string& error);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    RenderDevice& device() { return *device_; }

    // Draws the camera's canvases into the target. The UI lays out and projects against the
    // screen's size, so for this pass the screen is the target; the screen's size is restored.
    void RenderCamera(const World& world, const Camera& camera);
    // The pixels drawn so far, rows from the top; null when they cannot be read.
    std::shared_ptr<Texture> Read(std::string name) const;

private:
    OffscreenTarget(int width, int height);

    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<RenderDevice> device_;
};

}  // namespace engine
