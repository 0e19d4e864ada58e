#pragma once
// Delayed calls for the game and its scripts, driven by the tween runner: once after a number
// of seconds of game time (stands still while the time scale is 0), or of real time. The
// returned tween can be killed to cancel the call.
#include <functional>
#include <memory>

#include "src/common/number_tween.h"

namespace zintra {

class DelayUtils {
public:
    static std::shared_ptr<NumberTween> DelayCall(std::function<void()> action, float delay);
    static std::shared_ptr<NumberTween> DelayCallPro(std::function<void()> action, float delay);
};

}  // namespace zintra
