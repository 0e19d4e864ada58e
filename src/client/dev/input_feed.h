#pragma once
// Input that a development driver makes up (taps, key presses), fed to the world one event a
// frame, as a finger's press and release come in frames of their own.
#include <deque>
#include <memory>

#include "engine/base/math.h"

namespace engine {
class World;
}

namespace zintra::client::dev {

class InputFeed {
public:
    // Feeds `world` from now on, ahead of the polling it already has: that polling ends with the
    // event system reading the frame's input, so each event is heard in the frame it goes in.
    // Once this feed is gone the world polls as before.
    void HookInto(engine::World& world);

    // A press and a release at `at` (screen points), in the next two frames.
    void Tap(engine::Vec2 at);
    // The pointer moved to `at`, without a press.
    void Move(engine::Vec2 at);
    // A key pressed and released, in the next two frames.
    void Key(int key);

private:
    struct Event {
        enum class Kind { Down, Up, Move, KeyDown, KeyUp } kind;
        engine::Vec2 at{};
        int key = 0;
    };
    std::shared_ptr<std::deque<Event>> queue_ = std::make_shared<std::deque<Event>>();
};

}  // namespace zintra::client::dev
