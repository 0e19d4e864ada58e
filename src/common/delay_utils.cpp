/*
 * Makes a delayed call out of a tween that animates nothing and runs the action on completion.
 */
#include "src/common/delay_utils.h"

#include "src/common/tween_runner.h"

namespace zintra {

namespace {

std::shared_ptr<NumberTween> Delay(std::function<void()> action, float delay, bool realTime) {
    // An empty tween whose only job is its completion.
    auto tween = std::make_shared<NumberTween>(0.0f, 1.0f, delay, nullptr);
    // The clock and the completion are set before Add, so the runner never holds the tween without
    // its action.
    tween->SetUpdate(realTime).OnComplete(std::move(action));
    return TweenRunner::Instance()->Add(std::move(tween));
}

}  // namespace

std::shared_ptr<NumberTween> DelayUtils::DelayCall(std::function<void()> action, float delay) {
    return Delay(std::move(action), delay, false);
}

std::shared_ptr<NumberTween> DelayUtils::DelayCallPro(std::function<void()> action, float delay) {
    return Delay(std::move(action), delay, true);
}

}  // namespace zintra
