#pragma once
// Drives every running NumberTween once per frame, on the persistent "Boot" object, with the
// frame's game and real seconds. Tweens started while the runner steps (by a setter or a
// completion) take their first step in the next frame. A tween whose callback throws is killed
// and reported; the others go on.
#include <cstddef>
#include <memory>
#include <vector>

#include "src/common/component_singleton.h"
#include "src/common/number_tween.h"

namespace zintra {

class TweenRunner : public ComponentSingleton<TweenRunner> {
public:
    // Starts driving the tween from the next step on; returns it for the caller to keep.
    std::shared_ptr<NumberTween> Add(std::shared_ptr<NumberTween> tween);
    // Kills every tween without completing it, releasing what their callbacks hold.
    void KillAll();
    std::size_t activeCount() const { return tweens_.size() + added_.size(); }

    void Update() override;
    void Dispose() override { KillAll(); }
    void OnDestroy() override;

private:
    std::vector<std::shared_ptr<NumberTween>> tweens_;
    std::vector<std::shared_ptr<NumberTween>> added_;
};

}  // namespace zintra
