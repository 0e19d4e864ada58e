#pragma once
// Drives a world's frames until a condition holds, the way the game loop would: the main thread
// only polls, once per frame.
#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/world.h"

namespace zintra::test {

// Runs frames (about 1 ms apart) until `done` or the real-time limit; returns whether it held.
inline bool RunFramesUntil(engine::World& world, const std::function<bool()>& done, double limitSeconds = 10.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        world.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace zintra::test
