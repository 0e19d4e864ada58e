/*
 * Builds the quads that graphics draw and tests screen points against a graphic's rectangle,
 * working in its local space.
 */
#include "engine/ui/graphic.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_utility.h"

namespace engine {

// Local y grows upwards while v grows downwards, so max.y is paired with v0.
void UIMesh::AddRect(Vec2 min, Vec2 max, Color c, float u0, float v0, float u1, float v1) {
    vertices.push_back({{min.x, max.y}, c, {u0, v0}});
    vertices.push_back({{max.x, max.y}, c, {u1, v0}});
    vertices.push_back({{max.x, min.y}, c, {u1, v1}});
    vertices.push_back({{min.x, min.y}, c, {u0, v1}});
}

Canvas* Graphic::canvas() const { return sceneObject().GetComponentInParent<Canvas>(); }

bool Graphic::Raycast(Vec2 screenPoint, const Camera* camera) const {
    Vec2 p;
    if (!UIRectUtility::ScreenPointToLocalPointInRectangle(transform(), screenPoint, camera, p)) return false;
    const Vec2 min = transform().rectMin();
    const Vec2 size = transform().rectSize();
    // Left and bottom edges count as inside, right and top do not, so touching graphics never
    // share a point.
    const bool inside = p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y;
    return inside && IsRaycastLocationValid(p);
}

}  // namespace engine
