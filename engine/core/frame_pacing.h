#pragma once
// Between two frames of a loop on the real clock (the windowed game, a benchmark that measures
// what a player waits): the rest of the frame's time at the world's target frame rate is waited
// out, without spinning, unless work goes on: a worker wakes the loop (a download, a package
// read, a hash is done), a task waits for work that is done, or a component asked for a prompt
// frame (World::AskForPromptFrame). Then the next frame starts at once, and what waited goes on
// without waiting for the frame's time. A world that follows the work (World::framesFollowWork, set while the
// launch brings the system up) also starts it at once when a task waits for nothing but a frame.
#include <chrono>

namespace engine {

class World;

// `frameStart`: when the frame just run began.
void WaitForNextFrame(World& world, std::chrono::steady_clock::time_point frameStart);

}  // namespace engine
