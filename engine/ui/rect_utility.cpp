/*
 * Carries points from the screen to the world and on into a rectangle's local space, each step
 * building on the one before. A failure is passed up as false, with the output not to be used.
 */
#include "engine/ui/rect_utility.h"

#include "engine/core/transform.h"
#include "engine/ui/camera.h"

namespace engine {

Vec2 UIRectUtility::WorldToScreenPoint(const Camera* camera, Vec3 world) {
    return camera ? camera->WorldToScreenPoint(world).xy() : world.xy();
}

bool UIRectUtility::ScreenPointToWorldPointInRectangle(const Transform& rect, Vec2 screen, const Camera* camera,
                                                       Vec3& world) {
    const Affine2 m = rect.localToWorldMatrix();
    // A zero determinant means the matrix has no inverse, so no local point could be found.
    if (m.a * m.d - m.b * m.c == 0.0f) return false;
    const float planeZ = m.tz;
    world = camera ? camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f}) : Vec3{screen.x, screen.y, 0.0f};
    // The depth that came from the conversion is replaced by the rectangle's own, which puts the
    // point on its plane.
    world.z = planeZ;
    return true;
}

bool UIRectUtility::ScreenPointToLocalPointInRectangle(const Transform& rect, Vec2 screen, const Camera* camera,
                                                       Vec2& local) {
    Vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screen, camera, world)) return false;
    local = rect.InverseTransformPoint(world).xy();
    return true;
}

bool UIRectUtility::RectangleContainsScreenPoint(const Transform& rect, Vec2 screen, const Camera* camera) {
    Vec2 p;
    if (!ScreenPointToLocalPointInRectangle(rect, screen, camera, p)) return false;
    const Vec2 min = rect.rectMin();
    const Vec2 size = rect.rectSize();
    // With neighbours spanning x 0 to 100 and 100 to 200, a point at 100 belongs to the second
    // only.
    return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y;
}

}  // namespace engine
