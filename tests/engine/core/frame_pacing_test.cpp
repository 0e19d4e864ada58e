// The real-clock loop's wait between frames: skipped exactly when work can go on at once, taken
// (up to the frame's time) otherwise. A recording waiter stands in for the clock, so nothing here
// depends on how fast the machine is.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/frame_pacing.h"
#include "engine/core/loop_wake.h"
#include "engine/core/world.h"

namespace engine {
namespace {

struct Owner : Component {};

struct Flag final : Waitable {
    bool done = false;
    bool IsDone() const override { return done; }
};

// Answers every wait at once, as if it had timed out, and counts them.
struct RecordingWaiter final : LoopWaiter {
    void Wake() override {}
    bool Wait(std::chrono::nanoseconds timeout) override {
        waits.push_back(timeout);
        return false;
    }
    std::vector<std::chrono::nanoseconds> waits;
};

class FramePacingTest : public ::testing::Test {
protected:
    FramePacingTest() {
        SetLoopWaiter(&waiter);
        owner = world.CreateObject("owner")->AddComponent<Owner>();
    }
    ~FramePacingTest() override { SetLoopWaiter(nullptr); }
    // Whether the loop waited after a frame that has just begun.
    bool Waited() {
        waiter.waits.clear();
        WaitForNextFrame(world, std::chrono::steady_clock::now());
        return !waiter.waits.empty();
    }

    RecordingWaiter waiter;
    World world;
    Owner* owner = nullptr;
};

TEST_F(FramePacingTest, WaitsOnlyWhenNothingCanGoOnAtOnce) {
    struct Case {
        const char* what;
        bool follow;  // World::framesFollowWork
        enum { Nothing, NextFrame, PendingWork, DoneWork, Prompt } task;
        bool waits;
    };
    const Case cases[] = {
        {"idle", false, Case::Nothing, true},
        {"idle, following the work", true, Case::Nothing, true},
        {"a frame wait", false, Case::NextFrame, true},
        {"a frame wait, following the work", true, Case::NextFrame, false},
        {"work still running", false, Case::PendingWork, true},
        {"work still running, following the work", true, Case::PendingWork, true},
        {"work done", false, Case::DoneWork, false},
        {"work done, following the work", true, Case::DoneWork, false},
        {"a prompt frame asked for", false, Case::Prompt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        SetLoopWaiter(&waiter);
        w.framesFollowWork = c.follow;
        auto* o = w.CreateObject("o")->AddComponent<Owner>();
        Flag flag;
        flag.done = false;
        if (c.task == Case::NextFrame) o->StartTask([]() -> Task { co_await engine::NextFrame{}; }());
        if (c.task == Case::PendingWork || c.task == Case::DoneWork)
            o->StartTask([](Flag& f) -> Task { co_await WaitFor{f}; }(flag));
        if (c.task == Case::DoneWork) flag.done = true;
        if (c.task == Case::Prompt) w.AskForPromptFrame();
        waiter.waits.clear();
        WaitForNextFrame(w, std::chrono::steady_clock::now());
        EXPECT_EQ(!waiter.waits.empty(), c.waits);
        for (auto t : waiter.waits) EXPECT_LE(t, std::chrono::nanoseconds(std::chrono::milliseconds(17)));
        w.tasks().StopAll(o);
    }
}

TEST_F(FramePacingTest, APromptFrameIsOneFrame) {
    world.AskForPromptFrame();
    EXPECT_FALSE(Waited());
    EXPECT_TRUE(Waited()) << "asked for once, taken once";
}

TEST_F(FramePacingTest, AnUnpacedWorldNeverWaits) {
    world.time.targetFrameRate = -1;
    EXPECT_FALSE(Waited());
}

TEST_F(FramePacingTest, AFrameThatTookItsTimeWaitsNoMore) {
    WaitForNextFrame(world, std::chrono::steady_clock::now() - std::chrono::milliseconds(40));
    EXPECT_TRUE(waiter.waits.empty());
}

TEST(LoopWake, AWakeEndsTheNextWaitEvenWhenItCameFirst) {
    SetLoopWaiter(nullptr);
    // Left over from anything earlier in this process.
    WaitMainLoop(std::chrono::nanoseconds(0));
    WakeMainLoop();
    EXPECT_TRUE(WaitMainLoop(std::chrono::seconds(30)));
    EXPECT_FALSE(WaitMainLoop(std::chrono::milliseconds(1))) << "one wake ends one wait";
    std::thread worker([] { WakeMainLoop(); });
    EXPECT_TRUE(WaitMainLoop(std::chrono::seconds(30))) << "a wake from another thread";
    worker.join();
}

}  // namespace
}  // namespace engine
