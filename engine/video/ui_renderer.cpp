/*
 * Turns a world's UI graph into textured quads on a RenderDevice. Both entry points choose a clear
 * colour and share Draw, which rebuilds the graph, begins the frame, then for each canvas sets the
 * clip and carries its graphics' meshes from local space to SDL's top-left pixels. The graph, mesh
 * and modifier list are members reused from call to call. The frame is flushed here, but EndFrame
 * and presenting stay with the caller.
 */
#include "engine/video/ui_renderer.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/camera.h"
#include "engine/video/render_device.h"
#include "engine/base/screen.h"

namespace engine {

namespace {

// The lowest-depth camera of this world decides; on equal depth the first one listed wins.
Color ClearColor(const World& world) {
    const Camera* best = nullptr;
    for (const Camera* c : Camera::allCameras())
        if (&c->world() == &world && (!best || c->depth < best->depth)) best = c;
    if (!best || best->clearFlags != CameraClearFlags::SolidColor) return Color::Black();
    Color c = best->backgroundColor;
    c.a = 1.0f;  // the frame itself is opaque
    return c;
}

// World to screen pixels (bottom-left origin) for a canvas drawn by `camera` (null: identity).
Affine2 WorldToScreen(const Camera* camera) {
    Affine2 m;
    if (!camera) return m;
    const Vec3 c = camera->transform().position();
    const float ppu = camera->pixelsPerUnit();
    // The camera's position lands mid-screen: at width 1080, ppu 100 and c.x 2, tx is 340, so
    // world x 2 maps to 540. Camera rotation plays no part.
    m.a = m.d = ppu;
    m.tx = Screen::width() * 0.5f - c.x * ppu;
    m.ty = Screen::height() * 0.5f - c.y * ppu;
    return m;
}

}  // namespace

void UIRenderer::Render(const World& world, RenderDevice& device) { Draw(world, device, ClearColor(world), nullptr); }

// Unlike Render, keeps the background's own alpha and leaves out canvases that have no camera or
// another one.
void UIRenderer::RenderCamera(const World& world, RenderDevice& device, const Camera& camera) {
    Draw(world, device, camera.clearFlags == CameraClearFlags::SolidColor ? camera.backgroundColor : Color::Clear(),
         &camera);
}

void UIRenderer::Draw(const World& world, RenderDevice& device, Color clear, const Camera* only) {
    graph_.Build(world);
    device.BeginFrame(clear);
    drawn_ = 0;
    const float height = static_cast<float>(Screen::height());
    for (const UICanvasEntry& canvas : graph_.canvases()) {
        if (only && canvas.camera != only) continue;
        if (canvas.letterbox) {
            const ScreenRect r = canvas.rect;
            // Edges are rounded, not sizes: x 10.4 with width 20.4 gives 10 to 31, so rectangles
            // sharing an edge still meet.
            const int x0 = static_cast<int>(std::lround(r.x));
            const int x1 = static_cast<int>(std::lround(r.x + r.width));
            const int y0 = static_cast<int>(std::lround(height - (r.y + r.height)));
            const int y1 = static_cast<int>(std::lround(height - r.y));
            device.SetClip(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
        } else {
            device.SetClip(std::nullopt);
        }
        const Affine2 toScreen = WorldToScreen(canvas.camera);
        for (std::size_t i = canvas.first; i < canvas.first + canvas.count; ++i) {
            const UIGraphEntry& e = graph_.graphics()[i];
            if (e.alpha <= 0.0f) continue;
            const Affine2 m = toScreen * e.localToWorld;
            const float det = m.a * m.d - m.b * m.c;
            if (det == 0.0f) continue;
            // The root of the area factor is a mean scale: 2 by 8 gives 4. Mirroring makes det
            // negative, hence fabs.
            MeshContext context{&device, std::sqrt(std::fabs(det))};
            e.graphic->PopulateMesh(mesh_, context);
            if (mesh_.vertices.empty()) continue;
            modifiers_.clear();
            for (const auto& comp : e.graphic->sceneObject().components())
                if (auto* mod = dynamic_cast<IMeshModifier*>(comp.get()); mod && comp->isActiveAndEnabled())
                    modifiers_.push_back(mod);
            for (IMeshModifier* mod : modifiers_) mod->ModifyMesh(mesh_.vertices, *e.graphic);
            const auto& v = mesh_.vertices;
            // Runs on the modified mesh, which may have a new vertex count. One to three leftover
            // vertices are dropped, and q + 3 cannot wrap on an empty mesh as size() - 3 would.
            for (std::size_t q = 0; q + 3 < v.size(); q += 4) {
                SDL_Vertex corners[4];
                for (int k = 0; k < 4; ++k) {
                    const UIVertex& src = v[q + k];
                    const Vec3 p = m.Apply({src.position.x, src.position.y, 0.0f});
                    corners[k].position = {p.x, height - p.y};
                    corners[k].tex_coord = {src.uv.x, src.uv.y};
                    corners[k].color = {Color::ToByte(src.color.r), Color::ToByte(src.color.g),
                                        Color::ToByte(src.color.b), Color::ToByte(src.color.a * e.alpha)};
                }
                device.AddQuad(RenderDevice::Resolve(mesh_.texture), corners);
            }
            ++drawn_;
        }
    }
    // Otherwise a letterboxed last canvas would leave its clip set on the device.
    device.SetClip(std::nullopt);
    device.Flush();
}

}  // namespace engine
