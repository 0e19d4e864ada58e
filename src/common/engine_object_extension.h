#pragma once
// The null test of engine objects: absent, or destroyed (or marked for destruction at the end of
// this frame). A pointer must still be one the engine handed out this frame; scripts hold
// handles instead, which their binding checks for objects that are already gone.
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace zintra {

class EngineObjectExtension {
public:
    static bool IsNull(const engine::SceneObject* o) { return !o || o->isPendingDestroy(); }
    static bool IsNull(const engine::Component* c) {
        return !c || c->isDestroyed() || c->sceneObject().isPendingDestroy();
    }
    static bool IsNull(std::nullptr_t) { return true; }
};

}  // namespace zintra
