#pragma once
// How work finished on another thread (a download, a package read, a hash) gets the main loop
// going again without waiting out the rest of a frame. Workers call WakeMainLoop; the loop,
// between frames, calls WaitMainLoop with the time it may wait. Input does not end the wait: it
// is read at the start of each frame, and a frame per event would follow a mouse at its own rate.
// A test may put another waiter in place.
#include <chrono>

namespace engine {

class LoopWaiter {
public:
    virtual ~LoopWaiter() = default;
    // Any thread.
    virtual void Wake() = 0;
    // Main thread: returns when woken (true), or when `timeout` has passed (false). A wake
    // since the last wait ends the next one at once.
    virtual bool Wait(std::chrono::nanoseconds timeout) = 0;
};

void WakeMainLoop();
bool WaitMainLoop(std::chrono::nanoseconds timeout);
// Null puts the built-in waiter back. The waiter must outlive its use; main thread, between frames.
void SetLoopWaiter(LoopWaiter* waiter);

}  // namespace engine
