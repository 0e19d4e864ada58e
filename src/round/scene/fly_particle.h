#pragma once
// Burst explosions, one kind for ordinary bubbles and one for bombs, each pooled on its own:
// an explosion shows for 2 seconds of game time at the bubble and goes back to its kind's pool.
// One live instance, published in `instance`.
#include "engine/core/component.h"
#include "src/round/scene/round_context.h"

namespace engine {
class SceneObject;
}

namespace zintra {

class FlyParticle : public engine::Component {
public:
    static thread_local FlyParticle* instance;
    RoundLink round;  // its peers in the round (see round_context.h)
    // Also when it never woke (an object that stayed inactive): its place must not outlive it.
    ~FlyParticle() override { round.Leave(&RoundContext::flyParticle, this); }

    engine::SceneObject* templateRect_explosion = nullptr;
    engine::SceneObject* templateRect_boom = nullptr;
    engine::SceneObject* parentRect = nullptr;
    engine::SceneObject* explosionPoolRect = nullptr;
    engine::SceneObject* boomPoolRect = nullptr;
    // Whether explosions are shown at all. A headless replay check, which draws nothing, turns it
    // off: nothing the round counts, records or judges depends on them.
    bool isShown = true;

    void Awake() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
        round.Leave(&RoundContext::flyParticle, this);
    }
    void ShowExplosion(engine::SceneObject* theObject, bool isBoom);

private:
    engine::Task DelayDisappear(engine::SceneObject* explosion, engine::SceneObject* pool);
};

}  // namespace zintra
