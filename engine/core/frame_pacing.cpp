#include "engine/core/frame_pacing.h"

#include <thread>

#include "engine/core/loop_wake.h"
#include "engine/core/world.h"

namespace engine {

void WaitForNextFrame(World& world, std::chrono::steady_clock::time_point frameStart) {
    using Clock = std::chrono::steady_clock;
    if (world.time.targetFrameRate <= 0) return;
    const auto deadline =
        frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / world.time.targetFrameRate));
    if (world.framesFollowWork) {
        if (world.tasks().AnyReadyWithoutTime()) return;
        const auto now = Clock::now();
        // Woken by a worker or by input, or at the frame's time for the timed waits.
        if (now < deadline) WaitMainLoop(deadline - now);
        return;
    }
    const auto now = Clock::now();
    if (now < deadline) std::this_thread::sleep_for(deadline - now);
}

}  // namespace engine
