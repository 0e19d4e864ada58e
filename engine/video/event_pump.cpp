/*
 * Translates SDL events into calls on the world and its input. Handle does the dispatching; the
 * two converters turn window points and touch fractions into screen pixels using the sizes last
 * given to SetGeometry, so geometry must be set before positions mean anything. The mouse and a
 * finger compete for one pointer: whichever presses first holds it until its own release, and the
 * other's presses are dropped meanwhile.
 */
#include "engine/video/event_pump.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/base/screen.h"

namespace engine {

// Escape and the Android back key share one code. SDL numbers non-character keys far above 127, so
// back and the function keys need their own tests before the ASCII one; F5 becomes KeyCode::F1 +
// 4. Arrows, and the unknown key 0, end up as -1.
int EngineKeyCode(SDL_Keycode key) {
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) return KeyCode::Back;
    if (key >= SDLK_F1 && key <= SDLK_F12) return KeyCode::F1 + (key - SDLK_F1);
    if (key > 0 && key < 128) return static_cast<int>(key);
    return -1;
}

// With a window of 800x600 points over 1600x1200 pixels, point (10, 20) scales to pixel (20, 40)
// and returns (20.5, 1159.5). A zero window size divides by 1 instead.
Vec2 EventPump::ToScreen(float windowX, float windowY) const {
    const float sx = static_cast<float>(pixels_.width) / static_cast<float>(points_.width > 0 ? points_.width : 1);
    const float sy = static_cast<float>(pixels_.height) / static_cast<float>(points_.height > 0 ? points_.height : 1);
    const float px = windowX * sx;
    const float py = windowY * sy;
    return {px + 0.5f, static_cast<float>(pixels_.height) - py - 0.5f};
}

// A touch position is already continuous, so no half pixel is added: (0.25, 0.5) on 1600x1200
// gives (400, 600).
Vec2 EventPump::TouchToScreen(float normX, float normY) const {
    const float px = normX * static_cast<float>(pixels_.width);
    const float py = normY * static_cast<float>(pixels_.height);
    return {px, static_cast<float>(pixels_.height) - py};
}

void EventPump::Handle(const SDL_Event& e, World& world) {
    Input& input = world.input;
    switch (e.type) {
        case SDL_QUIT:
            // The last window's close comes as its close event and then this; a quit without it
            // is a termination signal, or the dummy driver's only way to be asked.
            world.RequestClose(!window_closed_);
            // Cleared so that a later quit without a close event is again reported as one.
            window_closed_ = false;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) window_closed_ = true;
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world.SetFocus(true);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) world.SetFocus(false);
            break;
        case SDL_MOUSEMOTION:
            // Motion counts even with no button held, but not while a finger owns the pointer.
            if (e.motion.which == SDL_TOUCH_MOUSEID || finger_) break;
            input.PointerMove(ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_) break;
            mouse_down_ = true;
            input.PointerDown(ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            // Only a press that was accepted gets its release: one dropped because a finger was
            // down left mouse_down_ false, so downs and ups stay paired.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouse_down_) break;
            mouse_down_ = false;
            input.PointerUp(ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_FINGERDOWN:
            if (finger_ || mouse_down_) break;
            finger_ = e.tfinger.fingerId;
            input.PointerDown(TouchToScreen(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (finger_ && *finger_ == e.tfinger.fingerId) input.PointerMove(TouchToScreen(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (finger_ && *finger_ == e.tfinger.fingerId) {
                // Only the owning finger gets here; letting go of it makes room for the next
                // finger or the mouse.
                finger_.reset();
                input.PointerUp(TouchToScreen(e.tfinger.x, e.tfinger.y));
            }
            break;
        case SDL_KEYDOWN:
            if (int k = EngineKeyCode(e.key.keysym.sym); k >= 0) input.KeyDown(k);
            break;
        case SDL_KEYUP:
            if (int k = EngineKeyCode(e.key.keysym.sym); k >= 0) input.KeyUp(k);
            break;
        default: break;
    }
}

}  // namespace engine
