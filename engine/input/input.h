#pragma once
// The one pointer model: a mouse and the first finger both drive it, so game code asks the same
// questions on a desktop and a phone. Screen positions are pixels with the origin at the bottom
// left and y growing upwards. Backends, tests and bots feed it; game code only reads it.
#include <cstdint>
#include <unordered_set>

#include "engine/base/math.h"

namespace engine {

namespace KeyCode {
constexpr int Back = 27;  // Escape on a desktop, the back button on Android
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int F1 = 282;
constexpr int F12 = 293;
}  // namespace KeyCode

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // --- queries (button 0 is the pointer) ---
    bool GetMouseButton(int button) const { return button == 0 && held_; }
    bool GetMouseButtonDown(int button) const { return button == 0 && down_; }
    bool GetMouseButtonUp(int button) const { return button == 0 && up_; }
    Vec2 mousePosition() const { return position_; }
    // One touch while the pointer is held or was released this frame.
    int touchCount() const { return (held_ || up_) ? 1 : 0; }
    Touch GetTouch(int index) const;

    bool GetKey(int key) const { return keys_held_.contains(key); }
    bool GetKeyDown(int key) const { return keys_down_.contains(key); }
    bool GetKeyUp(int key) const { return keys_up_.contains(key); }

    // --- feeding ---
    // Starts a frame: the edges (down, up) of the previous frame are forgotten.
    void BeginFrame();
    void PointerDown(Vec2 position);
    void PointerMove(Vec2 position);
    void PointerUp(Vec2 position);
    void KeyDown(int key);
    void KeyUp(int key);

private:
    bool held_ = false;
    bool down_ = false;
    bool up_ = false;
    bool moved_ = false;
    Vec2 position_;
    std::unordered_set<int> keys_held_;
    std::unordered_set<int> keys_down_;
    std::unordered_set<int> keys_up_;
};

}  // namespace engine
