#pragma once
// Between two frames of a loop on the real clock (the windowed game, a benchmark that measures
// what a player waits): the rest of the frame's time at the world's target frame rate is waited
// out, without spinning. A world that follows the work (World::framesFollowWork, set while the
// launch brings the system up) starts its next frame as soon as a task can go on: at once when
// one waits for a frame or for work already done, else when a worker wakes the loop.
#include <chrono>

namespace engine {

class World;

// `frameStart`: when the frame just run began.
void WaitForNextFrame(World& world, std::chrono::steady_clock::time_point frameStart);

}  // namespace engine
