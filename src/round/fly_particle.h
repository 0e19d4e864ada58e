#pragma once
// Burst explosions, one kind for ordinary bubbles and one for bombs, each pooled on its own:
// an explosion shows for 2 seconds of game time at the bubble and goes back to its kind's pool.
// One live instance, published in `instance`.
#include "engine/core/component.h"

namespace engine {
class SceneObject;
}

namespace zintra {

class FlyParticle : public engine::Component {
public:
    static thread_local FlyParticle* instance;

    engine::SceneObject* templateRect_explosion = nullptr;
    engine::SceneObject* templateRect_boom = nullptr;
    engine::SceneObject* parentRect = nullptr;
    engine::SceneObject* explosionPoolRect = nullptr;
    engine::SceneObject* boomPoolRect = nullptr;

    void Awake() override;
    void OnDestroy() override { if (instance == this) instance = nullptr; }
    void ShowExplosion(engine::SceneObject* theObject, bool isBoom);

private:
    engine::Task DelayDisappear(engine::SceneObject* explosion, engine::SceneObject* pool);
};

}  // namespace zintra
