/*
 * Builds a tween and queues it with the runner, which shares its ownership with the caller.
 */
#include "src/common/tween_ext.h"

#include "src/common/tween_runner.h"

namespace zintra {

std::shared_ptr<NumberTween> TweenExt::To(float start, float to, float duration, std::function<void(float)> setter) {
    return TweenRunner::Instance()->Add(std::make_shared<NumberTween>(start, to, duration, std::move(setter)));
}

}  // namespace zintra
