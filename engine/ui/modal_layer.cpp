/*
 * Keeps the enabled modal layers in a per-thread list that the enable and disable callbacks
 * maintain, and answers both queries by scanning it for layers of the given world.
 */
#include "engine/ui/modal_layer.h"

#include <algorithm>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/thread_registry.h"

namespace engine {

namespace {

using ModalLayers = ThreadRegistry<std::vector<ModalLayer*>, ModalLayer>;

}  // namespace

bool ModalLayer::IsUp(const World& world) {
    for (const ModalLayer* m : ModalLayers::Get())
        if (&m->world() == &world) return true;
    return false;
}

bool ModalLayer::Blocks(const World& world, const SceneObject* object) {
    bool up = false;
    for (const ModalLayer* m : ModalLayers::Get()) {
        if (&m->world() != &world) continue;
        up = true;
        // Being inside one live layer is enough: with A and B both up, an object under A is not
        // blocked, whichever was enabled first.
        if (object && (object == &m->sceneObject() || object->IsChildOf(&m->sceneObject()))) return false;
    }
    return up;
}

void ModalLayer::OnEnable() {
    ModalLayers::Get().push_back(this);
}

void ModalLayer::OnDisable() {
    std::erase(ModalLayers::Get(), this);
    ModalLayers::Removed();
}

}  // namespace engine
