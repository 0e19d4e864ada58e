/*
 * Drives delayed calls and number tweens with a fixed clock, so a count of frames stands for an
 * exact time. DelayUtils and TweenExt hand their work to one shared TweenRunner, which advances it
 * as the world runs frames. The tests check when callbacks fire, how ease, delay and kill act on a
 * tween, and that a failing or finished one leaves the runner.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/world.h"
#include "src/common/delay_utils.h"
#include "src/common/tween_ext.h"
#include "src/common/tween_runner.h"

namespace zintra {
namespace {

// A world stepping at 1/60 s, with the runner made on first use below "Boot".
struct TweenTest : ::testing::Test {
    TweenTest() { world.SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0)); }
    // The runner pointer is static and outlives the fixture, while the world is destroyed right
    // after this body. Clearing it makes the next test get a runner in its own world.
    ~TweenTest() override { TweenRunner::mInstance = nullptr; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame();
    }
    engine::World world;
};

TEST_F(TweenTest, DelayedCallsCountGameOrRealTime) {
    std::vector<std::string> calls;
    DelayUtils::DelayCall([&] { calls.push_back("game"); }, 0.1f);
    DelayUtils::DelayCallPro([&] { calls.push_back("real"); }, 0.1f);
    // Five frames are 0.083 s, just short of the 0.1 s delay.
    Frames(5);
    EXPECT_TRUE(calls.empty());
    Frames(1);  // six frames of 1/60 s make 0.1 s
    EXPECT_EQ(calls, (std::vector<std::string>{"game", "real"}));
    Frames(10);
    EXPECT_EQ(calls.size(), 2u) << "once only";

    calls.clear();
    world.time.timeScale = 0.0f;
    DelayUtils::DelayCall([&] { calls.push_back("game"); }, 0.05f);
    DelayUtils::DelayCallPro([&] { calls.push_back("real"); }, 0.05f);
    // Real time passes 0.05 s at the third frame, while the game delay gains nothing in all ten.
    // It therefore still needs its full three frames once the scale is 1 again.
    Frames(10);
    EXPECT_EQ(calls, (std::vector<std::string>{"real"})) << "game time stands still at time scale 0";
    world.time.timeScale = 1.0f;
    Frames(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"real", "game"}));
}

TEST_F(TweenTest, AKilledDelayNeverCalls) {
    bool called = false;
    auto delay = DelayUtils::DelayCall([&] { called = true; }, 0.05f);
    Frames(1);
    delay->Kill();
    Frames(10);
    EXPECT_FALSE(called);
    EXPECT_EQ(TweenRunner::Instance()->activeCount(), 0u);
}

TEST_F(TweenTest, NumberTweenStepsThroughTheSetterAndCompletesOnce) {
    std::vector<float> values;
    int completions = 0;
    auto tween = TweenExt::To(10.0f, 20.0f, 0.1f, [&](float v) { values.push_back(v); });
    tween->OnComplete([&] { ++completions; });
    Frames(6);
    ASSERT_EQ(values.size(), 6u);
    EXPECT_NEAR(values[0], 10.0f + 10.0f / 6.0f, 1e-3f) << "linear by default";
    EXPECT_NEAR(values[2], 15.0f, 1e-3f);
    // Compared exactly: the last step must deliver the end value itself, not a sum of steps that
    // comes close.
    EXPECT_EQ(values.back(), 20.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(tween->IsComplete());
    Frames(3);
    EXPECT_EQ(values.size(), 6u);
}

TEST_F(TweenTest, OptionsDelayEaseAndKillWithCompletion) {
    std::vector<float> values;
    auto tween = TweenExt::To(0.0f, 1.0f, 0.1f, [&](float v) { values.push_back(v); });
    EXPECT_TRUE(tween->SetEase("InQuad"));
    // An unknown name is refused and the earlier ease stays, as the 0.25 below shows.
    EXPECT_FALSE(tween->SetEase("Wobbly"));
    tween->SetDelay(0.05f);
    Frames(2);
    EXPECT_TRUE(values.empty()) << "still in its delay";
    // Six frames are 0.1 s, of which 0.05 s went to the delay. The tween is at 0.5 of its
    // duration, and InQuad squares that to 0.25.
    Frames(4);  // 0.1 s in: half way, eased in
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(values.back(), 0.25f, 1e-3f);
    bool completed = false;
    tween->OnComplete([&] { completed = true; });
    // Killing with true jumps to the end value and runs the completion; without it, a killed delay
    // never calls.
    tween->Kill(true);
    EXPECT_EQ(values.back(), 1.0f);
    EXPECT_TRUE(completed);
}

TEST_F(TweenTest, ZeroDurationEndsOnItsFirstStep) {
    float last = -1;
    TweenExt::To(3.0f, 4.0f, 0.0f, [&](float v) { last = v; });
    EXPECT_EQ(last, -1.0f) << "nothing before the first step";
    Frames(1);
    EXPECT_EQ(last, 4.0f);
}

TEST_F(TweenTest, AThrowingSetterStopsOnlyItsOwnTween) {
    int good = 0;
    // The exception must not leave Frame. The runner drops this tween and still steps the other
    // one in the same frame, so one remains active.
    TweenExt::To(0.0f, 1.0f, 1.0f, [](float) { throw std::runtime_error("setter failed"); });
    TweenExt::To(0.0f, 1.0f, 1.0f, [&](float) { ++good; });
    Frames(3);
    EXPECT_EQ(good, 3);
    EXPECT_EQ(TweenRunner::Instance()->activeCount(), 1u);
}

TEST_F(TweenTest, KillAllReleasesWhatCallbacksHold) {
    auto held = std::make_shared<int>(1);
    std::weak_ptr<int> watch = held;
    TweenExt::To(0.0f, 1.0f, 1.0f, [held](float) {});
    DelayUtils::DelayCall([held] {}, 1.0f);
    // Now only the copies inside the two callbacks keep the number alive, and the weak pointer
    // shows when both are released.
    held.reset();
    Frames(1);
    EXPECT_FALSE(watch.expired());
    TweenRunner::Instance()->KillAll();
    EXPECT_TRUE(watch.expired());
}

TEST_F(TweenTest, ATweenStartedByACompletionRunsFromTheNextFrame) {
    std::vector<int> order;
    DelayUtils::DelayCall([&] {
        order.push_back(1);
        // Were new work stepped in the frame that adds it, a chain of zero delays could keep a
        // single frame from ending.
        DelayUtils::DelayCall([&] { order.push_back(2); }, 0.0f);
    }, 0.0f);
    Frames(1);
    EXPECT_EQ(order, (std::vector<int>{1}));
    Frames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace zintra
