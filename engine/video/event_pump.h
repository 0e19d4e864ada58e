#pragma once
// Turns SDL events into the engine's one pointer model: the left mouse button and the first
// finger both drive the pointer (a second finger is ignored until the first lifts), mouse events
// that SDL synthesises from touches are dropped so a tap is not counted twice, and positions are
// converted from SDL's window points (top left, y down) to screen pixels (bottom left, y up), at
// the centre of the pixel under the pointer.
#include <SDL.h>

#include <cstdint>
#include <optional>

#include "engine/base/math.h"
#include "engine/video/render_device.h"

namespace engine {

class World;

class EventPump {
public:
    // windowPoints: the window's size in points; pixels: the frame's size in pixels. They differ
    // on high-DPI displays.
    void SetGeometry(PixelSize windowPoints, PixelSize pixels) {
        points_ = windowPoints;
        pixels_ = pixels;
    }
    void Handle(const SDL_Event& event, World& world);

    // Screen pixel of a window point.
    Vec2 ToScreen(float windowX, float windowY) const;
    // Screen pixel of a touch position (0..1 across the window).
    Vec2 TouchToScreen(float normX, float normY) const;

private:
    PixelSize points_{1, 1};
    PixelSize pixels_{1, 1};
    std::optional<SDL_FingerID> finger_;
    bool mouse_down_ = false;
    bool window_closed_ = false;  // the window's close event came, its quit has not yet
};

// Engine key code of an SDL key: letters, digits and ASCII keys keep their code, Escape and the
// Android back key give 27, F1..F12 give 282..293. -1 for keys the game does not use.
int EngineKeyCode(SDL_Keycode key);

}  // namespace engine
