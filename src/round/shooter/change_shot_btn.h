#pragma once
// The swap button and the two slot animations: the swap, in which the shooter and swap bubbles
// circle around each other, and the shot advance, in which the swap bubble rises into the
// shooter position while the next one grows in its place. Aiming and swapping are locked while
// either runs. One live instance, published in `instance`.
#include <functional>

#include "engine/core/component.h"
#include "engine/base/math.h"
#include "src/round/scene/round_context.h"
#include "src/round/shooter/shooter_geometry.h"

namespace engine {
class SceneObject;
}

namespace zintra {

class ChangeShotBtn : public engine::Component {
public:
    static thread_local ChangeShotBtn* instance;
    RoundLink round;  // its peers in the round (see round_context.h)
    // Also when it never woke (an object that stayed inactive): its place must not outlive it.
    ~ChangeShotBtn() override { round.Leave(&RoundContext::changeShotBtn, this); }
    static thread_local bool isPointerDown;     // a press began on the button and no aiming frame came since
    static thread_local bool isChangingBubble;  // a slot animation is running

    static constexpr engine::Vec2 kStartHome = kStartShotHome;
    static constexpr engine::Vec2 kChangeHome = kChangeShotHome;
    static constexpr float kRadius = kShotSwapRadius;

    engine::SceneObject* bubble_StartShotRect = nullptr;
    engine::SceneObject* bubble_ChangeRect = nullptr;

    void Awake() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
        round.Leave(&RoundContext::changeShotBtn, this);
    }
    void OnPointerDown();
    void OnPointerUp() {}
    void OnClickChangeBubble(std::function<void()> action);
    // Whether a tap now starts a swap: the slots are still and the round runs. The shot before
    // may still be in flight.
    bool TakesSwap() const;
    void OnShotChangeBubble(std::function<void()> action);

    bool SlotsMove() const;
    engine::Task ChangeBubbleIEnumerator(std::function<void()> action);
    engine::Task ShotBubbleIEnumerator(std::function<void()> action);
};

}  // namespace zintra
