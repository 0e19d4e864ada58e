/*
 * Steps time and input by hand or through World::Frame and checks what one frame leaves behind.
 * Fixed clocks make the results exact, with no dependence on real time. Input is driven first on
 * its own, then through the world's poll hook.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine {
namespace {

TEST(Time, FixedStepAddsUpWithoutDriftAndScales) {
    World world;
    world.SetClock(std::make_unique<FixedStepClock>(1.0 / 60.0));
    for (int i = 0; i < 600; ++i) world.Frame();
    // 600 steps of 1/60 s make 10 s; the tight tolerance would expose a sum kept in float.
    EXPECT_NEAR(world.time.time, 10.0, 1e-9);
    EXPECT_EQ(world.time.frameCount, 600);
    // Half speed turns the next step into 1/120 s of game time, while unscaled time still reaches
    // 601/60 s.
    world.time.timeScale = 0.5f;
    world.Frame();
    EXPECT_FLOAT_EQ(world.time.deltaTime, 1.0f / 120.0f);
    EXPECT_FLOAT_EQ(world.time.unscaledDeltaTime, 1.0f / 60.0f);
    EXPECT_NEAR(world.time.unscaledTime, 601.0 / 60.0, 1e-9);
}

TEST(Input, PointerEdgesLastOneFrameAndKeysAreTracked) {
    Input in;
    in.BeginFrame();
    in.PointerDown({5, 6});
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButton(0));
    EXPECT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    // BeginFrame must precede the frame's events: it clears the down edge but leaves the button
    // held.
    in.BeginFrame();
    in.PointerMove({7, 8});
    EXPECT_FALSE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButton(0));
    EXPECT_EQ(in.mousePosition().x, 7);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    in.BeginFrame();
    in.PointerUp({7, 8});
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_FALSE(in.GetMouseButton(0));
    EXPECT_EQ(in.touchCount(), 1) << "the touch is seen in the frame it ends";
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    in.BeginFrame();
    EXPECT_EQ(in.touchCount(), 0);

    in.KeyDown(KeyCode::Back);
    EXPECT_TRUE(in.GetKeyDown(27));
    EXPECT_TRUE(in.GetKey(27));
    in.BeginFrame();
    EXPECT_FALSE(in.GetKeyDown(27));
    EXPECT_TRUE(in.GetKey(27));
    in.KeyUp(KeyCode::Back);
    EXPECT_TRUE(in.GetKeyUp(27));
    EXPECT_FALSE(in.GetKey(27));
}

TEST(Input, TheLoopFeedsInputThroughItsPollHook) {
    World world;
    world.SetClock(std::make_unique<FixedStepClock>(0.02));
    int frame = 0;
    world.pollInput = [&](World& w) {
        // The key goes down in frame 2 only, so its edge must survive until that Frame returns and
        // be gone after the third.
        if (++frame == 2) w.input.KeyDown(KeyCode::F1);
    };
    world.Frame();
    EXPECT_FALSE(world.input.GetKeyDown(KeyCode::F1));
    world.Frame();
    EXPECT_TRUE(world.input.GetKeyDown(KeyCode::F1));
    world.Frame();
    EXPECT_FALSE(world.input.GetKeyDown(KeyCode::F1));
}

}  // namespace
}  // namespace engine
