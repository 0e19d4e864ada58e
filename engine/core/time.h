#pragma once
// Frame time as the game reads it. The loop owns the clock and keeps the running totals in
// doubles, so that a fixed step of 1/60 adds up to whole seconds without float drift; the
// per-frame deltas are handed out as the floats the game code computes with.
#include <cstdint>
#include <memory>

namespace engine {

struct Time {
    double time = 0.0;          // game seconds since start, scaled by timeScale
    double unscaledTime = 0.0;  // real seconds since start as the clock reports them
    float deltaTime = 0.0f;     // game seconds of the current frame (0 while timeScale is 0)
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;  // physics step, game seconds
    int64_t frameCount = 0;        // frames begun so far; the first frame is frame 1
    int targetFrameRate = 60;      // a wish for the windowed loop; -1 means as fast as possible
};

// Where the loop gets each frame's real duration. The game uses a steady clock; tests and the
// headless runner use a fixed step so that runs repeat exactly.
class Clock {
public:
    virtual ~Clock() = default;
    // Real seconds since the previous call (the first call: since construction).
    virtual double NextFrameDelta() = 0;
};

class FixedStepClock final : public Clock {
public:
    explicit FixedStepClock(double step) : step_(step) {}
    double NextFrameDelta() override { return step_; }
    double step() const { return step_; }

private:
    double step_;
};

class SteadyClock final : public Clock {
public:
    SteadyClock();
    double NextFrameDelta() override;

private:
    int64_t last_ns_;
};

}  // namespace engine
