#pragma once
// A world with the transport's scene objects, and frames run until a condition holds.
#include "engine/core/world.h"
#include "src/net/tnetwork.h"
#include "tests/engine/web/local_server.h"
#include "tests/engine/web/web_test_support.h"

namespace zintra::test {

class NetWorld {
public:
    ~NetWorld() {
        // Statics point into this world; forget them before it goes.
        TNetwork::sInstance = nullptr;
    }
    bool RunUntil(const std::function<bool()>& done, double seconds = 10.0) {
        return RunFramesUntil(world, done, seconds);
    }
    // Runs a few frames more, for checks that something did not happen.
    void Settle(int frames = 30) {
        for (int i = 0; i < frames; ++i) {
            world.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    engine::World world;
};

}  // namespace zintra::test
