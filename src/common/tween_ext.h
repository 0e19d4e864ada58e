#pragma once
// A number tween driven by a setter function (a script function above all): from start to to
// over duration seconds of game time, linear unless an ease is set, calling setter with the
// current value on every step. Returned so that the caller can set its options (ease, delay,
// real time, completion) before its first step in the next frame, or kill it.
#include <functional>
#include <memory>

#include "src/common/number_tween.h"

namespace zintra {

class TweenExt {
public:
    static std::shared_ptr<NumberTween> To(float start, float to, float duration, std::function<void(float)> setter);
};

}  // namespace zintra
