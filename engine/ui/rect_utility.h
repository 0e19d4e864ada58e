#pragma once
// Conversions between screen pixels (origin bottom left), world space and the local space of a
// UI rectangle, through the camera that draws it (null: an overlay canvas, whose world space is
// screen pixels). These are the conversions the shooter aims with, so they are exact inverses of
// what the renderer draws.
#include "engine/base/math.h"

namespace engine {

class Camera;
class Transform;

class UIRectUtility {
public:
    static Vec2 WorldToScreenPoint(const Camera* camera, Vec3 world);
    // The world point under a screen point, on the plane of `rect`. False when the rectangle is
    // collapsed (a zero scale somewhere above it) and has no such point.
    static bool ScreenPointToWorldPointInRectangle(const Transform& rect, Vec2 screen, const Camera* camera,
                                                   Vec3& world);
    // The same point in the local space of `rect` (its pivot at the origin).
    static bool ScreenPointToLocalPointInRectangle(const Transform& rect, Vec2 screen, const Camera* camera,
                                                   Vec2& local);
    // Inside the rectangle: left and bottom edges included, right and top excluded, so that two
    // touching rectangles never both claim a point.
    static bool RectangleContainsScreenPoint(const Transform& rect, Vec2 screen, const Camera* camera);
};

}  // namespace engine
