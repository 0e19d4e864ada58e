/*
 * Keeps tweens in two lists: Add fills the waiting one, and Update merges it into the running one,
 * steps each tween and keeps those still alive.
 */
#include "src/common/tween_runner.h"

#include <exception>

#include "engine/core/world.h"
#include "src/common/logger.h"

namespace zintra {

std::shared_ptr<NumberTween> TweenRunner::Add(std::shared_ptr<NumberTween> tween) {
    // A null or already finished tween is handed back without being queued.
    if (tween && tween->IsActive()) added_.push_back(tween);
    return tween;
}

void TweenRunner::KillAll() {
    // Moved out first: a completion or destructor that adds a tween must not touch a list being
    // walked.
    auto running = std::move(tweens_);
    auto added = std::move(added_);
    for (auto& t : running) t->Kill();
    for (auto& t : added) t->Kill();
}

void TweenRunner::Update() {
    tweens_.insert(tweens_.end(), added_.begin(), added_.end());
    added_.clear();
    const engine::Time& time = world().time;
    auto running = std::move(tweens_);
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly before the
    // survivors are put back.
    tweens_.clear();
    for (auto& t : running) {
        bool alive = false;
        try {
            alive = t->Advance(time.deltaTime, time.unscaledDeltaTime);
        } catch (const std::exception& e) {
            Logger::LogError("A tween's callback failed and the tween was stopped: {0}", e.what());
            t->Kill();
        }
        // Tweens that finished or threw are not put back, which drops the runner's share of them.
        if (alive) tweens_.push_back(std::move(t));
    }
}

void TweenRunner::OnDestroy() {
    KillAll();
    ComponentSingleton<TweenRunner>::OnDestroy();
}

}  // namespace zintra
