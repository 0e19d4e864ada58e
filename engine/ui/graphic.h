#pragma once
// Base of everything the UI draws. A graphic fills a mesh in the local space of its rectangle
// (the pivot at the origin); the renderer carries it through the tree's placement to the screen.
// Mesh modifiers on the same object (a gradient, say) may rewrite the vertices first.
#include <vector>

#include "engine/core/component.h"
#include "engine/base/math.h"
#include "engine/ui/draw_resources.h"
#include "engine/base/color.h"

namespace engine {

class Camera;
class Canvas;

struct UIVertex {
    Vec2 position;  // local space of the graphic's rectangle
    Color color;
    Vec2 uv;  // texture coordinates, (0, 0) at the top left of the texture
};

// Quads of four vertices: top left, top right, bottom right, bottom left.
struct UIMesh {
    TextureHandle texture = kNoTexture;  // none: plain colour
    std::vector<UIVertex> vertices;

    void Clear() {
        texture = kNoTexture;
        vertices.clear();
    }
    // A rectangle from min to max (local) showing the texture region u0..u1, v0 (top)..v1 (bottom).
    void AddRect(Vec2 min, Vec2 max, Color color, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1);
};

struct MeshContext {
    DrawResources* device = nullptr;  // null: measuring only, nothing is uploaded
    float pixelsPerUnit = 1.0f;  // screen pixels per local unit of this graphic
};

class Graphic;

// A component beside a graphic that changes its mesh before it is drawn.
class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(std::vector<UIVertex>& vertices, const Graphic& graphic) = 0;
};

class Graphic : public Component {
public:
    Color color = Color::White();
    // Whether the event system sees this element under the pointer.
    bool raycastTarget = true;
    // Multiplied into color by selectables for their state (hover, pressed, disabled).
    Color tintColor = Color::White();

    // The canvas that draws this graphic (nearest up the tree), or null.
    Canvas* canvas() const;
    // Fills `mesh` for drawing; leaves it empty when there is nothing to draw.
    virtual void PopulateMesh(UIMesh& mesh, const MeshContext& context) = 0;
    // Whether a screen point hits this element: inside its rectangle.
    bool Raycast(Vec2 screenPoint, const Camera* camera) const;
    // Asked after the rectangle test, with the point in local space: lets an element with a
    // shape (a round bubble) refuse the corners of its rectangle.
    virtual bool IsRaycastLocationValid(Vec2 /*localPoint*/) const { return true; }
};

}  // namespace engine
