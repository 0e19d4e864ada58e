/*
 * Shows a pooled explosion at a bubble and returns it to its pool after a delay. ShowExplosion
 * picks the pool and template by kind, and DelayDisappear gets that pool passed along, so the two
 * kinds don't mix.
 */
#include "src/round/scene/fly_particle.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "src/round/scene/round_ui.h"

namespace zintra {

thread_local FlyParticle* FlyParticle::instance = nullptr;

void FlyParticle::Awake() { instance = this; }

void FlyParticle::ShowExplosion(engine::SceneObject* theObject, bool isBoom) {
    engine::SceneObject* pool = isBoom ? boomPoolRect : explosionPoolRect;
    engine::SceneObject* templ = isBoom ? templateRect_boom : templateRect_explosion;
    if (!isShown || !theObject || !pool || !templ || !parentRect) return;
    // The pool grows only when it is empty. The new object starts inside it, inactive, and is then
    // taken out like a reused one.
    if (pool->childCount() == 0) {
        engine::SceneObject* o = world().CreateObject(templ->name(), pool);
        o->transform().sizeDelta = templ->transform().sizeDelta;
        auto* img = o->AddComponent<RoundImage>();
        if (auto* src = templ->GetComponent<RoundImage>()) {
            img->sprite = src->sprite;
            img->color = src->color;
        }
        o->SetActive(false);
    }
    engine::SceneObject* explosion = pool->GetChild(0);
    explosion->SetParent(parentRect, false);
    // Set after the change of parent, as a world position, because the bubble sits under a
    // different parent.
    explosion->transform().SetPosition(theObject->transform().position());
    StartTask(DelayDisappear(explosion, pool));
}

engine::Task FlyParticle::DelayDisappear(engine::SceneObject* explosion, engine::SceneObject* pool) {
    explosion->SetActive(true);
    co_await engine::WaitForSeconds{2.0f};
    explosion->SetParent(pool, false);
    explosion->transform().SetAnchoredPosition({0.0f, 0.0f});
    explosion->SetActive(false);
}

}  // namespace zintra
