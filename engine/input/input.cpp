/*
 * Turns pointer and key events into per-frame state: events set held flags and edges, and
 * BeginFrame drops the edges but keeps what is held, so it must run before a frame's events are
 * fed.
 */
#include "engine/input/input.h"

namespace engine {

Touch Input::GetTouch(int index) const {
    Touch t;
    t.fingerId = index;
    t.position = position_;
    if (down_) t.phase = TouchPhase::Began;
    else if (up_) t.phase = TouchPhase::Ended;
    else if (moved_) t.phase = TouchPhase::Moved;
    else t.phase = TouchPhase::Stationary;
    return t;
}

void Input::BeginFrame() {
    down_ = false;
    up_ = false;
    moved_ = false;
    // Most frames have no key at all: a clear of an empty set still costs its bucket sweep.
    if (!keys_down_.empty()) keys_down_.clear();
    if (!keys_up_.empty()) keys_up_.clear();
}

void Input::PointerDown(Vec2 position) {
    position_ = position;
    if (!held_) down_ = true;
    held_ = true;
}

void Input::PointerMove(Vec2 position) {
    if (!(position == position_)) moved_ = true;
    position_ = position;
}

void Input::PointerUp(Vec2 position) {
    position_ = position;
    if (held_) up_ = true;
    held_ = false;
}

void Input::KeyDown(int key) {
    // insert reports false for a key already held, so a repeated KeyDown makes no second down edge
    // until KeyUp erases it.
    if (keys_held_.insert(key).second) keys_down_.insert(key);
}

void Input::KeyUp(int key) {
    if (keys_held_.erase(key) > 0) keys_up_.insert(key);
}

}  // namespace engine
