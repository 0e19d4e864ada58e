/*
 * Tells double clicks and long presses apart from plain presses by comparing press times kept
 * between events.
 */
#include "src/widgets/pointer_handlers.h"

#include "engine/core/world.h"

namespace zintra {

void UIPointerDoubleClick::OnPointerDown(engine::PointerEventData& data) {
    const double now = world().time.unscaledTime;
    secondClicked = now;
    if (now - firstClicked < Interval) {
        onClick.Invoke(data);
    } else {
        // With Interval 0.5, presses at 10.0, 10.3 and 10.6 fire once, at 10.3; the last is 0.6
        // after the first and starts a new run.
        firstClicked = now;
    }
}

void UIPointerLongPress::Update() {
    if (isPointerDown && !longPressTriggered && world().time.time - timePressStarted > durationThreshold) {
        longPressTriggered = true;
        onLongPress.Invoke();
    }
}

void UIPointerLongPress::OnPointerDown(engine::PointerEventData&) {
    timePressStarted = world().time.time;
    isPointerDown = true;
    longPressTriggered = false;
}

// longPressTriggered stays set here, so a click delivered after the release is still swallowed.
void UIPointerLongPress::OnPointerUp(engine::PointerEventData&) { isPointerDown = false; }
void UIPointerLongPress::OnPointerExit(engine::PointerEventData&) { isPointerDown = false; }

void UIPointerLongPress::OnPointerClick(engine::PointerEventData&) {
    if (!longPressTriggered) onClick.Invoke();
}

}  // namespace zintra
