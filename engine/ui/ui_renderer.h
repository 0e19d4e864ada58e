#pragma once
// Draws a world's UI into a render device: clears with the background of the lowest-depth camera
// (black without one), then every canvas in drawing order, clipped to its rectangle when it is
// letterboxed. The frame's UI graph stays available for inspection until the next Render.
#include "engine/ui/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_graph.h"

namespace engine {

class RenderDevice;
class World;

class UIRenderer {
public:
    void Render(const World& world, RenderDevice& device);
    // Only the canvases that `camera` draws, cleared with its background as it is (transparency
    // included): a camera's view rendered offscreen.
    void RenderCamera(const World& world, RenderDevice& device, const Camera& camera);
    const UIGraph& graph() const { return graph_; }
    int lastDrawnGraphics() const { return drawn_; }

private:
    void Draw(const World& world, RenderDevice& device, Color clear, const Camera* only);

    UIGraph graph_;
    UIMesh mesh_;
    std::vector<IMeshModifier*> modifiers_;
    int drawn_ = 0;
};

}  // namespace engine
