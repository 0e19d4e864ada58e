#pragma once
// One frame's view of the UI: every root canvas of a world in drawing order, the graphics below
// them in drawing order (depth first, parents before children, siblings in order) with their
// placement and the fades and locks of the groups above them. Drawing walks it forwards; hit
// testing walks it backwards, so the first hit is the topmost element. Overlay canvases draw over
// camera canvases; within each kind a higher sortingOrder draws later.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"

namespace engine {

class Camera;
class Graphic;
class SceneObject;
class World;

struct UIGraphEntry {
    Graphic* graphic = nullptr;
    Affine2 localToWorld;
    float alpha = 1.0f;  // product of the canvas groups above
    bool blocksRaycasts = true;
};

struct UICanvasEntry {
    Canvas* canvas = nullptr;
    Camera* camera = nullptr;  // null: overlay
    bool letterbox = false;
    ScreenRect rect;
    std::size_t first = 0;  // range in graphics()
    std::size_t count = 0;
};

struct RaycastResult {
    SceneObject* sceneObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    Vec2 screenPosition;
    Vec3 worldPosition;
    int depth = 0;  // place in drawing order; larger is nearer the player
};

class UIGraph {
public:
    // Lays out every root canvas for the current screen and collects what it shows.
    void Build(const World& world);

    const std::vector<UICanvasEntry>& canvases() const { return canvases_; }
    const std::vector<UIGraphEntry>& graphics() const { return graphics_; }

    // Every raycast target under the point, topmost first.
    void Raycast(Vec2 screen, std::vector<RaycastResult>& out) const;
    // An active object below a live canvas, by its instance id; null once it is gone.
    SceneObject* Resolve(std::uint64_t instanceId) const;

    // Whether Raycast, on a graph of `world` built now, would list `object` for the point: the
    // same test, with the same arithmetic, for the one element, without laying out the rest.
    static bool Hits(const World& world, const SceneObject& object, Vec2 screen);

private:
    void Walk(SceneObject* object, const Affine2& parentMatrix, float alpha, bool blocks);

    std::vector<UICanvasEntry> canvases_;
    std::vector<UIGraphEntry> graphics_;
    std::unordered_map<std::uint64_t, SceneObject*> objects_;
};

}  // namespace engine
