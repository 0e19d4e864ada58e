/*
 * Flattens the active object trees under a world's root canvases into plain lists and answers hit
 * tests on them. Build empties the lists, sorts the canvases and has Walk append each one's
 * graphics, so a canvas owns one contiguous range. Raycast reads those ranges backwards, and
 * Resolve looks up the ids Walk recorded; both see the state of the last Build through raw
 * pointers, so they must not be used on objects freed since. Hits needs no built graph: it redoes
 * the work for one object and shares EntryHit and CanvasPoint with Raycast so that both give the
 * same answer.
 */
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
    // Canvases with equal sortingOrder keep their allCanvases() order, because the sort is stable.
    // For example, overlay 0, camera 5, camera 2 becomes camera 2, camera 5, overlay 0.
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
        // Walk applies the root's own local matrix itself, so it starts from the world matrix of
        // whatever the canvas hangs under, or from identity.
        Affine2 parent;
        if (root.parent()) parent = root.parent()->transform().localToWorldMatrix();
        Walk(&root, parent, 1.0f, true);
        entry.count = graphics_.size() - entry.first;
        canvases_.push_back(entry);
    }
}

void UIGraph::Walk(SceneObject* object, const Affine2& parentMatrix, float alpha, bool blocks) {
    // Returning before the children are visited hides the whole subtree.
    if (!object->activeSelf() || object->isPendingDestroy()) return;
    objects_[object->instanceId()] = object;
    const Affine2 m = parentMatrix * object->transform().localMatrix();
    if (auto* group = CanvasGroup::anyLive() ? object->GetComponent<CanvasGroup>() : nullptr;
        group && group->isActiveAndEnabled()) {
        // Nested groups multiply: 0.5 inside 0.5 leaves 0.25. Raycast blocking can only be
        // switched off on the way down; an inner group cannot restore it.
        alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
        blocks = blocks && group->blocksRaycasts;
    }
    for (const auto& c : object->components())
        if (auto* g = ComponentCast<Graphic>(c.get()); g && g->isActiveAndEnabled())
            graphics_.push_back({g, m, alpha, blocks});
    for (std::size_t i = 0; i < object->childCount(); ++i) Walk(object->GetChild(i), m, alpha, blocks);
}

namespace {

// The point in the graphic's local space when it takes the hit, as Raycast tests each entry.
bool EntryHit(const Graphic& g, const Affine2& m, bool blocks, Vec3 world, Vec2& local) {
    if (!g.raycastTarget || !blocks) return false;
    // A collapsed element (zero scale on some axis) covers no point.
    if (m.a * m.d - m.b * m.c == 0.0f) return false;
    local = m.Inverse().Apply({world.x, world.y, 0.0f}).xy();
    const Transform& t = g.transform();
    const Vec2 size = t.rectSize();
    const Vec2 min = t.MinOf(size);
    // The far edges are excluded, so neighbours sharing an edge do not both claim it: with min.x
    // -50 and width 100, -50 hits and 50 misses. The negated form also rejects NaN coordinates.
    if (!(local.x >= min.x && local.y >= min.y && local.x < min.x + size.x && local.y < min.y + size.y)) return false;
    return g.IsRaycastLocationValid(local);
}

Vec3 CanvasPoint(const UICanvasEntry& c, Vec2 screen) {
    return c.camera ? c.camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f}) : Vec3{screen.x, screen.y, 0.0f};
}

}  // namespace

bool UIGraph::Hits(const World& world, const SceneObject& object, Vec2 screen) {
    // The path from the object up to the topmost canvas above it, which must be a live root
    // canvas of this world for the object to be drawn at all.
    std::vector<const SceneObject*> path;
    // Overwritten at each canvas on the way up, so it ends as the topmost one. rootAt counts the
    // path up to and including it: for object, panel, canvas, holder it is 3, and the resize drops
    // the holder.
    Canvas* root = nullptr;
    std::size_t rootAt = 0;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        path.push_back(o);
        if (Canvas* c = o->GetComponent<Canvas>()) {
            root = c;
            rootAt = path.size();
        }
    }
    if (!root || &root->world() != &world || !root->isActiveAndEnabled()) return false;
    const auto& live = Canvas::allCanvases();
    if (std::find(live.begin(), live.end(), root) == live.end()) return false;
    path.resize(rootAt);
    root->Refresh();
    UICanvasEntry entry;
    entry.camera = root->renderCamera();
    entry.letterbox = root->letterbox;
    entry.rect = root->screenRect();
    if (entry.letterbox && !entry.rect.Contains(screen)) return false;
    // Down the path as Walk goes, so the matrix comes out the same to the last bit.
    Affine2 m;
    if (const SceneObject* above = path.back()->parent()) m = above->transform().localToWorldMatrix();
    bool blocks = true;
    // The path was collected bottom up, so it is read from the back. Group alpha is not tracked,
    // because EntryHit does not use it.
    for (std::size_t i = path.size(); i-- > 0;) {
        const SceneObject* o = path[i];
        if (!o->activeSelf() || o->isPendingDestroy()) return false;
        m = m * o->transform().localMatrix();
        if (auto* group = CanvasGroup::anyLive() ? o->GetComponent<CanvasGroup>() : nullptr;
            group && group->isActiveAndEnabled())
            blocks = blocks && group->blocksRaycasts;
    }
    const Vec3 point = CanvasPoint(entry, screen);
    Vec2 local;
    for (const auto& c : object.components())
        if (auto* g = ComponentCast<Graphic>(c.get()); g && g->isActiveAndEnabled())
            if (EntryHit(*g, m, blocks, point, local)) return true;
    return false;
}

void UIGraph::Raycast(Vec2 screen, std::vector<RaycastResult>& out) const {
    out.clear();
    for (std::size_t ci = canvases_.size(); ci-- > 0;) {
        const UICanvasEntry& c = canvases_[ci];
        if (c.letterbox && !c.rect.Contains(screen)) continue;
        const Vec3 world = CanvasPoint(c, screen);
        // gi indexes the whole graphics list, not just this canvas's range, so depth is comparable
        // between canvases.
        for (std::size_t gi = c.first + c.count; gi-- > c.first;) {
            const UIGraphEntry& e = graphics_[gi];
            const Affine2& m = e.localToWorld;
            Vec2 p;
            if (!EntryHit(*e.graphic, m, e.blocksRaycasts, world, p)) continue;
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
