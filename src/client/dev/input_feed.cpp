/*
 * Queues made-up pointer and key events and hands them to a world's input one at a time, by
 * wrapping the function with which the world polls its input.
 */
#include "src/client/dev/input_feed.h"

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace zintra::client::dev {

void InputFeed::HookInto(engine::World& world) {
    // Weak: the world's polling outlives the driver that owns the feed.
    std::weak_ptr<std::deque<Event>> events = queue_;
    // The earlier polling moves into the new function and still runs on each poll, after the
    // event, so several hooks can be chained. It may be empty.
    auto previous = std::move(world.pollInput);
    world.pollInput = [previous = std::move(previous), events](engine::World& w) {
        auto q = events.lock();
        if (q && !q->empty()) {
            const Event event = q->front();
            q->pop_front();
            switch (event.kind) {
            case Event::Kind::Down: w.input.PointerDown(event.at); break;
            case Event::Kind::Up: w.input.PointerUp(event.at); break;
            case Event::Kind::Move: w.input.PointerMove(event.at); break;
            case Event::Kind::KeyDown: w.input.KeyDown(event.key); break;
            case Event::Kind::KeyUp: w.input.KeyUp(event.key); break;
            }
        }
        if (previous) previous(w);
    };
}

// Events wait their turn: two taps queued together take four polls, down, up, down, up.
void InputFeed::Tap(engine::Vec2 at) {
    queue_->push_back({Event::Kind::Down, at});
    queue_->push_back({Event::Kind::Up, at});
}

void InputFeed::Move(engine::Vec2 at) { queue_->push_back({Event::Kind::Move, at}); }

void InputFeed::Key(int key) {
    queue_->push_back({Event::Kind::KeyDown, {}, key});
    queue_->push_back({Event::Kind::KeyUp, {}, key});
}

}  // namespace zintra::client::dev
