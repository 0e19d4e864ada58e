#include "engine/core/frame_pacing.h"

#include "engine/core/loop_wake.h"
#include "engine/core/world.h"

namespace engine {

void WaitForNextFrame(World& world, std::chrono::steady_clock::time_point frameStart) {
    using Clock = std::chrono::steady_clock;
    if (world.time.targetFrameRate <= 0) return;
    const auto deadline =
        frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / world.time.targetFrameRate));
    if (world.TakePromptFrame()) return;
    if (world.framesFollowWork ? world.tasks().AnyReadyWithoutTime() : world.tasks().AnyWorkDone()) return;
    // A worker's result may be a step of a chain that the next frame's hooks take further (a
    // package read that its loader turns into assets): any wake starts the frame.
    const auto now = Clock::now();
    if (now < deadline) WaitMainLoop(deadline - now);
}

}  // namespace engine
