#include "engine/ui/ui_graph.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/camera.h"
#include "engine/ui/graphic.h"

namespace engine {

void UIGraph::Build(const World& world) {
    canvases_.clear();
    graphics_.clear();
    objects_.clear();
    std::vector<Canvas*> roots;
    for (Canvas* c : Canvas::allCanvases())
        if (&c->world() == &world && c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        const bool ao = a->renderCamera() == nullptr, bo = b->renderCamera() == nullptr;
        if (ao != bo) return !ao;
        return a->sortingOrder < b->sortingOrder;
    });
    for (Canvas* c : roots) {
        c->Refresh();
        UICanvasEntry entry;
        entry.canvas = c;
        entry.camera = c->renderCamera();
        entry.letterbox = c->letterbox;
        entry.rect = c->screenRect();
        entry.first = graphics_.size();
        SceneObject& root = c->sceneObject();
        Affine2 parent;
        if (root.parent()) parent = root.parent()->transform().localToWorldMatrix();
        Walk(&root, parent, 1.0f, true);
        entry.count = graphics_.size() - entry.first;
        canvases_.push_back(entry);
    }
}

void UIGraph::Walk(SceneObject* object, const Affine2& parentMatrix, float alpha, bool blocks) {
    if (!object->activeSelf() || object->isPendingDestroy()) return;
    objects_[object->instanceId()] = object;
    const Affine2 m = parentMatrix * object->transform().localMatrix();
    if (auto* group = object->GetComponent<CanvasGroup>(); group && group->isActiveAndEnabled()) {
        alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
        blocks = blocks && group->blocksRaycasts;
    }
    for (const auto& c : object->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled())
            graphics_.push_back({g, m, alpha, blocks});
    for (std::size_t i = 0; i < object->childCount(); ++i) Walk(object->GetChild(i), m, alpha, blocks);
}

void UIGraph::Raycast(Vec2 screen, std::vector<RaycastResult>& out) const {
    out.clear();
    for (std::size_t ci = canvases_.size(); ci-- > 0;) {
        const UICanvasEntry& c = canvases_[ci];
        if (c.letterbox && !c.rect.Contains(screen)) continue;
        Vec3 world = c.camera ? c.camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f})
                              : Vec3{screen.x, screen.y, 0.0f};
        for (std::size_t gi = c.first + c.count; gi-- > c.first;) {
            const UIGraphEntry& e = graphics_[gi];
            if (!e.graphic->raycastTarget || !e.blocksRaycasts) continue;
            const Affine2& m = e.localToWorld;
            // A collapsed element (zero scale on some axis) covers no point.
            if (m.a * m.d - m.b * m.c == 0.0f) continue;
            const Vec2 p = m.Inverse().Apply({world.x, world.y, 0.0f}).xy();
            const Transform& t = e.graphic->transform();
            const Vec2 min = t.rectMin();
            const Vec2 size = t.rectSize();
            if (!(p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y)) continue;
            if (!e.graphic->IsRaycastLocationValid(p)) continue;
            RaycastResult r;
            r.sceneObject = &e.graphic->sceneObject();
            r.graphic = e.graphic;
            r.canvas = c.canvas;
            r.screenPosition = screen;
            r.worldPosition = {world.x, world.y, m.tz};
            r.depth = static_cast<int>(gi);
            out.push_back(r);
        }
    }
}

SceneObject* UIGraph::Resolve(std::uint64_t instanceId) const {
    auto it = objects_.find(instanceId);
    return it == objects_.end() ? nullptr : it->second;
}

}  // namespace engine
