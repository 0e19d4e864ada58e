#pragma once
// Flying score numbers: a number pops up where a bubble burst or fell, grows, waits, rises 50
// units while it fades, and goes back to its pool. Pooled: the pool grows by one whenever a
// number is asked for while it is empty. One live instance, published in `instance`.
#include <vector>

#include "engine/core/component.h"
#include "engine/base/math.h"
#include "src/round/scene/round_context.h"

namespace engine {
class SceneObject;
}

namespace zintra {

class RoundText;

// Opacity over the rise, as linear keys (progress 0..1 → opacity), evaluated clamped.
struct FadeCurve {
    std::vector<engine::Vec2> keys{{0.0f, 1.0f}, {1.0f, 0.0f}};
    float Evaluate(float t) const;
};

class FlyTxt : public engine::Component {
public:
    static thread_local FlyTxt* instance;
    RoundLink round;  // its peers in the round (see round_context.h)
    // Also when it never woke (an object that stayed inactive): its place must not outlive it.
    ~FlyTxt() override { round.Leave(&RoundContext::flyTxt, this); }

    engine::SceneObject* flyTxtParentRect = nullptr;
    engine::SceneObject* flyTxtPoolRect = nullptr;
    engine::SceneObject* flyTxtTemplate = nullptr;  // a rectangle with a RoundText
    FadeCurve flyTxtFadeCurve;
    // Whether the numbers are shown at all. A headless replay check, which draws nothing, turns it
    // off: nothing the round counts, records or judges depends on them.
    bool isShown = true;

    void Awake() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
        round.Leave(&RoundContext::flyTxt, this);
    }
    void ShowFlyScoreTxt(engine::SceneObject* theObject, int theScoreNum);

private:
    engine::Task FlyAnimation(engine::SceneObject* number, RoundText* label);
};

}  // namespace zintra
