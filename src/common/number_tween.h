#pragma once
// One number tween: from a start value to an end value over a duration in seconds, eased by one
// of tweeny's easing functions (evaluated directly on the exact progress: tweeny's own tween
// quantises time to 16-bit units, visibly coarse over a tenth of a second), after
// an optional delay, on game time (stands still while the time scale is 0) or on real time. Each
// step hands the current value to the setter; the completion callback runs once at the end.
// Tweens are driven by TweenRunner, which holds them until they finish or are killed; callers
// (scripts above all) keep a shared pointer to set options or kill one early. Main thread only.
#include <functional>
#include <memory>
#include <string_view>

#include <cstdint>  // tweeny uses the fixed-width integer types without including their header
#include <tweeny/tweeny.h>

namespace zintra {

class NumberTween : public std::enable_shared_from_this<NumberTween> {
public:
    using Setter = std::function<void(float)>;
    using Callback = std::function<void()>;
    // tweeny's easing functions: (progress 0..1, start, end) -> value.
    using Ease = float (*)(float, float, float);

    NumberTween(float from, float to, float durationSeconds, Setter setter);

    // Ease names as the scripts spell them: "Linear", "InQuad", "OutQuad", "InOutQuad", and the
    // same for Cubic, Quart, Quint, Sine, Expo, Circ, Bounce, Elastic, Back. False (and the ease
    // unchanged) for any other name. The default is linear.
    bool SetEase(std::string_view name);
    NumberTween& SetDelay(float seconds);
    // True: runs on real time, independent of the time scale.
    NumberTween& SetUpdate(bool ignoreTimeScale);
    NumberTween& OnComplete(Callback callback);
    // Ends the tween now; with complete, it first jumps to the end value and runs the completion.
    void Kill(bool complete = false);

    bool IsActive() const { return !finished_; }
    bool IsComplete() const { return completed_; }
    bool ignoresTimeScale() const { return ignore_time_scale_; }
    float value() const { return value_; }

    // Moves the tween on by the frame's game and real seconds. False once it has finished.
    bool Advance(double gameSeconds, double realSeconds);

private:
    void Finish(bool complete);

    float from_;
    float to_;
    float value_;
    Ease ease_ = &tweeny::easing::linear.run<float>;
    double duration_;
    double delay_ = 0.0;
    double elapsed_ = 0.0;  // seconds since the tween was first advanced, delay included
    bool ignore_time_scale_ = false;
    bool finished_ = false;
    bool completed_ = false;
    Setter setter_;
    Callback on_complete_;
};

}  // namespace zintra
