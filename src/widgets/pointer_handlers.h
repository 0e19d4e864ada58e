#pragma once
// Pointer handlers that UI layouts attach to their elements, turning the event system's pointer
// events into listener lists the scripts can subscribe to.
//
// Double click: a press within Interval seconds (real time) of the first press of a run fires
// onClick; the run's first press stays the reference, so a third press within Interval of the
// first fires again. Long press: once per press, after more than durationThreshold seconds of
// game time held, and it swallows the click that ends that press.
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_event.h"

namespace zintra {

// Listeners receive the event data as the event system delivers it (valid during the call).
using UIPointerEvent = engine::UIEvent<engine::PointerEventData&>;

class UIPointerClick : public engine::Component, public engine::IPointerClickHandler {
public:
    UIPointerEvent onClick;
    void OnPointerClick(engine::PointerEventData& data) override { onClick.Invoke(data); }
};

class UIPointerDownUp : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    UIPointerEvent onPressDown, onPressUp;
    void OnPointerDown(engine::PointerEventData& data) override { onPressDown.Invoke(data); }
    void OnPointerUp(engine::PointerEventData& data) override { onPressUp.Invoke(data); }
};

class UIPointerDoubleClick : public engine::Component, public engine::IPointerDownHandler {
public:
    UIPointerEvent onClick;
    float Interval = 0.5f;       // seconds
    double firstClicked = 0.0;   // real time since start-up of the run's first press
    double secondClicked = 0.0;  // real time of the latest press
    void OnPointerDown(engine::PointerEventData& data) override;
};

class UIPointerLongPress : public engine::Component,
                           public engine::IPointerDownHandler,
                           public engine::IPointerUpHandler,
                           public engine::IPointerExitHandler,
                           public engine::IPointerClickHandler {
public:
    float durationThreshold = 1.0f;  // seconds of game time
    engine::UIEvent<> onLongPress, onClick;
    bool isPointerDown = false;
    bool longPressTriggered = false;
    double timePressStarted = 0.0;  // game time

    void Update() override;
    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnPointerExit(engine::PointerEventData& data) override;
    void OnPointerClick(engine::PointerEventData& data) override;
};

// Open and close hooks that page animations call when they end.
class UIBaseAnimation : public engine::Component {
public:
    engine::UIEvent<> onOpen, onClose;
    void OnPageOpend() { onOpen.Invoke(); }
    void OnPageClosed() { onClose.Invoke(); }
};

}  // namespace zintra
