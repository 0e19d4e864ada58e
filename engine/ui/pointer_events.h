#pragma once
// What a pointer event tells its handler, and the handler interfaces that components implement
// to receive pointer events from the event system. The object pointers in the event data are
// valid for the duration of the call only.
#include <cstdint>

#include "engine/base/math.h"
#include "engine/ui/ui_graph.h"

namespace engine {

class SceneObject;

struct PointerEventData {
    int pointerId = 0;  // the finger id; 0 for the mouse
    int button = 0;     // 0: left button or finger
    Vec2 position;      // screen pixels, bottom-left origin
    Vec2 delta;         // movement since the previous frame
    Vec2 pressPosition;
    double clickTime = 0.0;  // real time of the last click, seconds
    int clickCount = 0;      // clicks in a row, each within 0.3 s of the previous
    bool eligibleForClick = false;
    bool dragging = false;
    SceneObject* pointerEnter = nullptr;    // topmost element under the pointer
    SceneObject* pointerPress = nullptr;    // object that received the press
    SceneObject* rawPointerPress = nullptr; // topmost element under the press, handler or not
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
// Moves of the pointer while it is held, to the handler found up from the pressed element.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};

}  // namespace engine
