/*
 * Moves an element's anchored y once, at Start, by an amount picked from its edge, the platform
 * and the notch.
 */
#include "src/widgets/safe_area_padding.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "src/platform/platform.h"

namespace zintra {

float SafeAreaPadding::Shift(SafeType type, bool notched, bool android) {
    if (notched && !android) return 0.0f;
    // On Android this applies with or without a notch: y = 200 becomes 98.
    if (type == SafeType::BOTTOM) return kBottomShift;
    return notched ? 0.0f : kTopShift;
}

void SafeAreaPadding::Start() {
    const float dy = Shift(type, Platform::IsFullScreen(), kOnAndroid);
    if (dy == 0.0f) return;
    engine::Transform& t = transform();
    const engine::Vec2 p = t.anchoredPosition();
    t.SetAnchoredPosition({p.x, p.y + dy});
}

}  // namespace zintra
