#pragma once
// Moves an element near a screen edge clear of the system's bars, once, when it first starts:
// BOTTOM elements 102 units down; TOP elements 144 units up on a screen without a notch (a
// notched screen's safe area already keeps them clear). On a notched screen of any platform but
// Android nothing moves: there the system's own safe area already clears both edges.
#include "engine/core/component.h"

namespace zintra {

enum class SafeType { TOP = 0, BOTTOM = 1 };

class SafeAreaPadding : public engine::Component {
public:
    static constexpr float kTopShift = 144.0f, kBottomShift = -102.0f;

#if defined(__ANDROID__)
    static constexpr bool kOnAndroid = true;
#else
    static constexpr bool kOnAndroid = false;
#endif

    SafeType type = SafeType::TOP;

    void Start() override;
    // The shift of the anchored y for a type on a screen.
    static float Shift(SafeType type, bool notched, bool android);
};

}  // namespace zintra
