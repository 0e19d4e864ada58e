#pragma once
// The round's value holders for what a renderer will draw and what the pointer can hit: plain
// components with public fields and no drawing of their own. The UI layer reads them (sprite
// names, colours, fill amounts, texts) and may replace the hit test behind RaycastAllUi.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace zintra {

struct Rgba {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Rgba&) const = default;
};

// An image element: which sprite, tinted how, filled how far (1 = whole, 0.5 = left half).
class RoundImage : public engine::Component {
public:
    std::string sprite;
    Rgba color;
    float fillAmount = 1.0f;
    bool raycastTarget = false;  // takes part in RaycastAllUi
};

// A text label.
class RoundText : public engine::Component {
public:
    std::string text;
    Rgba color;
};

// A button: pointer down/up and click handlers, run in the order they were added. Disabled or
// inactive buttons ignore presses.
class RoundButton : public engine::Component {
public:
    std::vector<std::function<void()>> onPointerDown;
    std::vector<std::function<void()>> onPointerUp;
    std::vector<std::function<void()>> onClick;

    void PointerDown();
    void PointerUp();
    void Click();
};

// The UI camera: maps world units to screen pixels (origin bottom left, y up) by a scale and an
// offset. The round's canvas is unrotated, so this is all a camera has to do for it.
class UiCamera : public engine::Component {
public:
    engine::Vec2 worldAtScreenOrigin{-600.0f, -1900.0f};
    float pixelsPerUnit = 1.0f;

    engine::Vec2 WorldToScreenPoint(engine::Vec2 world) const;
    engine::Vec2 ScreenToWorldPoint(engine::Vec2 screen) const;
};

// A canvas root: shown during a round, drawn through `worldCamera`.
class RoundCanvas : public engine::Component {
public:
    UiCamera* worldCamera = nullptr;
};

// Local point of `rect` under a screen position, through `camera` (identity when none).
engine::Vec2 ScreenPointToLocalPoint(const engine::SceneObject& rect, engine::Vec2 screen, const UiCamera* camera);
engine::Vec2 WorldToScreen(engine::Vec2 world, const UiCamera* camera);

// Every active image with `raycastTarget` whose rectangle contains the screen point, topmost
// (last drawn) first. Stands in for the UI event system's all-hits query.
std::vector<engine::SceneObject*> RaycastAllUi(engine::World& world, engine::Vec2 screen, const UiCamera* camera);

}  // namespace zintra
