/*
 * Moves a float from a start to an end value over a set time and hands each new value to a setter.
 * A caller drives it by passing elapsed time to Advance until that returns false. Advance adds
 * either game or real time to one running total, from which delay and progress are both derived.
 * Reaching the end and calling Kill both lead to Finish, after which further calls to either
 * return at once.
 */
#include "src/common/number_tween.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace zintra {

namespace {

using E = tweeny::easing;

// Built on first use and then shared by all tweens. Names match exactly, including case, and the
// functions take progress, start and end, as Advance passes them.
const std::unordered_map<std::string, NumberTween::Ease>& Eases() {
    static const std::unordered_map<std::string, NumberTween::Ease> table = {
        {"Linear", &E::linear.run<float>},
        {"InQuad", &E::quadraticIn.run<float>},
        {"OutQuad", &E::quadraticOut.run<float>},
        {"InOutQuad", &E::quadraticInOut.run<float>},
        {"InCubic", &E::cubicIn.run<float>},
        {"OutCubic", &E::cubicOut.run<float>},
        {"InOutCubic", &E::cubicInOut.run<float>},
        {"InQuart", &E::quarticIn.run<float>},
        {"OutQuart", &E::quarticOut.run<float>},
        {"InOutQuart", &E::quarticInOut.run<float>},
        {"InQuint", &E::quinticIn.run<float>},
        {"OutQuint", &E::quinticOut.run<float>},
        {"InOutQuint", &E::quinticInOut.run<float>},
        {"InSine", &E::sinusoidalIn.run<float>},
        {"OutSine", &E::sinusoidalOut.run<float>},
        {"InOutSine", &E::sinusoidalInOut.run<float>},
        {"InExpo", &E::exponentialIn.run<float>},
        {"OutExpo", &E::exponentialOut.run<float>},
        {"InOutExpo", &E::exponentialInOut.run<float>},
        {"InCirc", &E::circularIn.run<float>},
        {"OutCirc", &E::circularOut.run<float>},
        {"InOutCirc", &E::circularInOut.run<float>},
        {"InBounce", &E::bounceIn.run<float>},
        {"OutBounce", &E::bounceOut.run<float>},
        {"InOutBounce", &E::bounceInOut.run<float>},
        {"InElastic", &E::elasticIn.run<float>},
        {"OutElastic", &E::elasticOut.run<float>},
        {"InOutElastic", &E::elasticInOut.run<float>},
        {"InBack", &E::backIn.run<float>},
        {"OutBack", &E::backOut.run<float>},
        {"InOutBack", &E::backInOut.run<float>},
    };
    return table;
}

}  // namespace

// A negative duration becomes zero. The setter is not called here, so the target keeps its own
// value until the delay has passed.
NumberTween::NumberTween(float from, float to, float durationSeconds, Setter setter)
    : from_(from),
      to_(to),
      value_(from),
      duration_(std::max(0.0f, durationSeconds)),
      setter_(std::move(setter)) {}

bool NumberTween::SetEase(std::string_view name) {
    const auto it = Eases().find(std::string(name));
    // An unknown name leaves the current ease in place.
    if (it == Eases().end()) return false;
    ease_ = it->second;
    return true;
}

NumberTween& NumberTween::SetDelay(float seconds) {
    // Progress is measured from the total elapsed time less this delay, so changing it midway
    // makes the value jump.
    delay_ = std::max(0.0f, seconds);
    return *this;
}

NumberTween& NumberTween::SetUpdate(bool ignoreTimeScale) {
    // Affects only time added from now on; what has already elapsed stays.
    ignore_time_scale_ = ignoreTimeScale;
    return *this;
}

NumberTween& NumberTween::OnComplete(Callback callback) {
    on_complete_ = std::move(callback);
    return *this;
}

// Kill(false) leaves the value where it is and skips the completion callback; Kill(true) sends the
// end value to the setter first, then runs it.
void NumberTween::Kill(bool complete) {
    if (finished_) return;
    if (complete) {
        value_ = to_;
        if (setter_) setter_(value_);
    }
    Finish(complete);
}

void NumberTween::Finish(bool complete) {
    // Set before the callback runs, so a Kill or Advance made from inside it does nothing.
    finished_ = true;
    completed_ = complete;
    // Dropped before the completion runs, so that what they hold (script functions above all)
    // is released even if the completion starts a new tween that keeps this one alive.
    Setter setter = std::move(setter_);
    Callback done = std::move(on_complete_);
    if (complete && done) done();
}

bool NumberTween::Advance(double gameSeconds, double realSeconds) {
    if (finished_) return false;
    elapsed_ += ignore_time_scale_ ? realSeconds : gameSeconds;
    if (elapsed_ < delay_) return true;
    // With delay 1, duration 2 and elapsed 2, progress is 0.5. A zero duration skips the division
    // and ends the tween on the first call past the delay.
    const double progress = duration_ > 0.0 ? std::min(1.0, (elapsed_ - delay_) / duration_) : 1.0;
    // The end value exactly at the end, whatever the ease's arithmetic gives there.
    value_ = progress >= 1.0 ? to_ : ease_(static_cast<float>(progress), from_, to_);
    if (setter_) setter_(value_);
    // The setter may have called Kill on this tween, and a second Finish would then overwrite
    // completed_.
    if (progress >= 1.0 && !finished_) Finish(true);
    return !finished_;
}

}  // namespace zintra
