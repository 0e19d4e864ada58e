#pragma once
// Where an element of a canvas is on the screen, for whatever presses it as a finger would (the
// development drivers, the tests).
#include "engine/base/math.h"

namespace engine {
class SceneObject;
}

namespace zintra::client {

// The object's centre in screen points, through the camera of the canvas it is on; a canvas
// whose camera is gone draws as an overlay, and so does one without a camera.
engine::Vec2 ScreenCentreOf(const engine::SceneObject& object);

}  // namespace zintra::client
