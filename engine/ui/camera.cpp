/*
 * Converts between world units and screen pixels with one scale and an offset around the camera's
 * position. OnEnable and OnDisable maintain the registry of live cameras that main, allCameras and
 * IsLive read.
 */
#include "engine/ui/camera.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/thread_registry.h"
#include "engine/core/transform.h"
#include "engine/base/screen.h"

namespace engine {

namespace {
using Cameras = ThreadRegistry<std::vector<Camera*>, Camera>;
std::vector<Camera*>& Registry() { return Cameras::Get(); }
}  // namespace

float Camera::pixelsPerUnit() const {
    // A zero, negative or NaN size falls back to 1e-6, which keeps the division finite. Size 5 on
    // a 1080 pixel high screen gives 108 pixels per unit.
    const float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
    return static_cast<float>(Screen::height()) / (2.0f * size);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 c = transform().position();
    const float ppu = pixelsPerUnit();
    return {(world.x - c.x) * ppu + Screen::width() * 0.5f, (world.y - c.y) * ppu + Screen::height() * 0.5f,
            world.z - c.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Vec3 c = transform().position();
    const float ppu = pixelsPerUnit();
    return {(screen.x - Screen::width() * 0.5f) / ppu + c.x, (screen.y - Screen::height() * 0.5f) / ppu + c.y,
            c.z + screen.z};
}

Camera* Camera::main() {
    for (Camera* c : Registry())
        if (c->sceneObject().tag == "MainCamera") return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() { return Registry(); }

bool Camera::IsLive(const Camera* camera) {
    if (!camera) return false;
    const auto& all = Registry();
    // Compares addresses without dereferencing `camera`, so a pointer to a destroyed camera may be
    // passed in.
    return std::find(all.begin(), all.end(), camera) != all.end();
}

void Camera::OnEnable() { Registry().push_back(this); }
void Camera::OnDisable() {
    std::erase(Registry(), this);
    Cameras::Removed();
}

}  // namespace engine
