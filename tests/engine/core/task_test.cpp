#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/task_scheduler.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {
namespace {

using Steps = std::vector<std::string>;

// Owns tasks and records when they got where, in frames.
struct Owner : Component {};

class TaskTest : public ::testing::Test {
protected:
    TaskTest() {
        world.SetClock(std::make_unique<FixedStepClock>(1.0 / 60.0));
        owner = world.CreateObject("owner")->AddComponent<Owner>();
    }
    std::string At(const std::string& what) const { return what + "@" + std::to_string(world.time.frameCount); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame();
    }

    World world;
    Owner* owner = nullptr;
    Steps steps;
};

TEST_F(TaskTest, FirstStepRunsAtOnceAndNextFrameWaitsOneFrame) {
    auto body = [this]() -> Task {
        steps.push_back(At("first"));
        co_await NextFrame{};
        steps.push_back(At("second"));
    };
    owner->StartTask(body());
    EXPECT_EQ(steps, (Steps{"first@0"})) << "inside StartTask, before any frame";
    Frames(1);
    EXPECT_EQ(steps, (Steps{"first@0", "second@1"}));
}

TEST_F(TaskTest, GameTimeWaitsCountScaledFramesAndAZeroWaitLastsAFrame) {
    struct Case { float seconds; int wantFrame; };
    // At 60 frames a second, 0.1 s is exactly six frames: no float drift may make it seven.
    const Case cases[] = {{0.0f, 1}, {0.1f, 6}, {0.5f, 30}, {1.0f, 60}};
    for (const Case& c : cases) {
        World w;
        w.SetClock(std::make_unique<FixedStepClock>(1.0 / 60.0));
        auto* o = w.CreateObject("o")->AddComponent<Owner>();
        int64_t resumedAt = -1;
        auto body = [&]() -> Task {
            co_await WaitForSeconds{c.seconds};
            resumedAt = w.time.frameCount;
        };
        o->StartTask(body());
        for (int i = 0; i < 100 && resumedAt < 0; ++i) w.Frame();
        EXPECT_EQ(resumedAt, c.wantFrame) << c.seconds << " s";
    }
}

// Timed tasks wait apart from the polled ones, yet a frame resumes everything due in start order;
// a task stopped by an earlier one in the same frame does not run, and one that moves between
// timed and polled waits keeps its place.
TEST_F(TaskTest, DueTasksResumeInStartOrderAcrossTimedAndPolledWaits) {
    TaskHandle victim;
    bool flag = false;
    auto timed = [this](std::string name, float seconds) -> Task {
        co_await WaitForSeconds{seconds};
        steps.push_back(At(name));
        co_await NextFrame{};
        steps.push_back(At(name + "+frame"));
        co_await WaitForRealSeconds{seconds};
        steps.push_back(At(name + "+real"));
    };
    auto polled = [this, &flag](std::string name) -> Task {
        co_await WaitUntil{[&flag] { return flag; }};
        steps.push_back(At(name));
    };
    auto stopper = [this, &victim]() -> Task {
        co_await WaitForSeconds{0.1f};
        steps.push_back(At("stopper"));
        owner->StopTask(victim);
    };
    owner->StartTask(timed("t1", 0.1f));
    owner->StartTask(polled("p2"));
    owner->StartTask(stopper());
    victim = owner->StartTask(timed("victim", 0.1f));
    owner->StartTask(timed("t5", 0.1f));
    owner->StartTask(timed("long", 3600.0f));
    Frames(5);
    flag = true;
    Frames(20);
    EXPECT_EQ(steps, (Steps{"t1@6", "p2@6", "stopper@6", "t5@6", "t1+frame@7", "t5+frame@7", "t1+real@13", "t5+real@13"}));
    EXPECT_EQ(world.tasks().runningCount(), 1u) << "the long wait is still waiting";
}

TEST_F(TaskTest, GameTimeStandsStillAtTimeScaleZeroButRealTimeGoesOn) {
    bool game = false, real = false;
    auto gameWait = [&]() -> Task { co_await WaitForSeconds{0.05f}; game = true; };
    auto realWait = [&]() -> Task { co_await WaitForRealSeconds{0.05f}; real = true; };
    owner->StartTask(gameWait());
    owner->StartTask(realWait());
    world.time.timeScale = 0.0f;
    Frames(10);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    EXPECT_EQ(world.time.deltaTime, 0.0f);
    world.time.timeScale = 1.0f;
    Frames(3);
    EXPECT_TRUE(game);
}

TEST_F(TaskTest, PredicateWaitableAndOtherTaskWaits) {
    struct Door : Waitable {
        bool open = false;
        bool IsDone() const override { return open; }
    } door;
    bool flag = false;
    auto child = [&]() -> Task {
        co_await NextFrame{};
        co_await NextFrame{};
        steps.push_back(At("child"));
    };
    auto parent = [&]() -> Task {
        co_await WaitUntil{[&] { return flag; }};
        steps.push_back(At("flag"));
        co_await WaitFor{door};
        steps.push_back(At("door"));
        TaskHandle h = owner->StartTask(child());
        co_await h;
        steps.push_back(At("after child"));
        co_await WaitUntil{[] { return true; }};  // already true: no wait at all
        steps.push_back(At("no wait"));
    };
    owner->StartTask(parent());
    Frames(2);
    EXPECT_TRUE(steps.empty());
    flag = true;
    Frames(1);
    door.open = true;
    Frames(1);
    Frames(3);
    EXPECT_EQ(steps, (Steps{"flag@3", "door@4", "child@6", "after child@7", "no wait@7"}));
}

// A wait that only carries a count forward may hand its steps to the scheduler: they must come
// in the frames, and in the order among other tasks, that a loop of one step a frame gives.
TEST_F(TaskTest, SteppedWaitTakesTheFramesAndOrderOfALoopOfOneStepAFrame) {
    struct Countdown {
        std::string name;
        int left;
        Steps* log;
        const World* world;
        bool Step() {
            log->push_back(name + "@" + std::to_string(world->time.frameCount));
            return --left <= 0;
        }
    };
    auto stepped = [this](Countdown& c) -> Task {
        co_await NextFrame{};
        co_await UntilStepped(c);
        steps.push_back(At(c.name + " done"));
    };
    auto looped = [this](Countdown& c) -> Task {
        co_await NextFrame{};
        while (!c.Step()) co_await NextFrame{};
        steps.push_back(At(c.name + " done"));
    };
    struct Case { int count; Steps want; };
    const Case cases[] = {
        {1, {"s@1", "s done@1", "l@1", "l done@1"}},  // done on its first step: no wait at all
        {3, {"s@1", "l@1", "s@2", "l@2", "s@3", "s done@3", "l@3", "l done@3"}},
    };
    for (const Case& c : cases) {
        steps.clear();
        Countdown s{"s", c.count, &steps, &world}, l{"l", c.count, &steps, &world};
        owner->StartTask(stepped(s));
        owner->StartTask(looped(l));
        const int64_t start = world.time.frameCount;
        Frames(c.count + 1);
        for (std::string& step : steps) {  // frames counted from this case's start
            const auto at = step.rfind('@');
            step = step.substr(0, at + 1) + std::to_string(std::stoll(step.substr(at + 1)) - start);
        }
        EXPECT_EQ(steps, c.want) << c.count << " steps";
    }
}

TEST_F(TaskTest, StopByHandleAndOwnerDestroyedMidWaitRunDestructors) {
    struct Guard {
        int* counter;
        ~Guard() { ++*counter; }
    };
    int destroyed = 0;
    bool reached = false;
    auto body = [&]() -> Task {
        Guard g{&destroyed};
        co_await WaitForSeconds{10.0f};
        reached = true;
    };
    TaskHandle h = owner->StartTask(body());
    EXPECT_TRUE(world.tasks().IsRunning(h));
    owner->StopTask(h);
    EXPECT_FALSE(world.tasks().IsRunning(h));
    EXPECT_EQ(destroyed, 1);

    owner->StartTask(body());
    Frames(1);
    world.Destroy(&owner->sceneObject());
    Frames(1);
    EXPECT_EQ(destroyed, 2);
    Frames(700);
    EXPECT_FALSE(reached);
    EXPECT_EQ(world.tasks().runningCount(), 0u);
}

TEST_F(TaskTest, WaitingOnAStoppedTaskEndsTheWait) {
    auto forever = []() -> Task {
        for (;;) co_await NextFrame{};
    };
    TaskHandle looping = owner->StartTask(forever());
    bool released = false;
    auto waiter = [&]() -> Task {
        co_await looping;
        released = true;
    };
    owner->StartTask(waiter());
    Frames(3);
    EXPECT_FALSE(released);
    owner->StopTask(looping);
    Frames(1);
    EXPECT_TRUE(released);
}

// Records of ended tasks are reused: a handle of an ended task must stay ended, and stopping
// it must not reach the task that took its place.
TEST_F(TaskTest, AnEndedTasksHandleNeverReachesTheTaskThatReusedItsPlace) {
    auto once = []() -> Task { co_await NextFrame{}; };
    auto forever = []() -> Task {
        for (;;) co_await NextFrame{};
    };
    std::vector<TaskHandle> ended;
    for (int i = 0; i < 4; ++i) ended.push_back(owner->StartTask(once()));
    Frames(2);
    std::vector<TaskHandle> live;
    for (int i = 0; i < 4; ++i) live.push_back(owner->StartTask(forever()));
    for (TaskHandle h : ended) {
        EXPECT_FALSE(world.tasks().IsRunning(h));
        owner->StopTask(h);
    }
    for (TaskHandle h : live) {
        EXPECT_TRUE(world.tasks().IsRunning(h));
        for (TaskHandle e : ended) EXPECT_NE(h, e);
    }
    EXPECT_EQ(world.tasks().runningCount(), 4u);
}

// Stopping an owner's tasks: its own, in start order, and none of another owner's; a task that
// an ending task's frame starts on the same owner is not stopped with them.
TEST_F(TaskTest, StopAllEndsTheOwnersTasksInStartOrderAndNoOthers) {
    struct Note {
        Steps* steps;
        std::string name;
        std::function<void()> then;
        ~Note() {
            steps->push_back("end " + name);
            if (then) then();
        }
    };
    auto other = world.CreateObject("other")->AddComponent<Owner>();
    auto body = [this](std::string name, std::function<void()> then) -> Task {
        Note n{&steps, std::move(name), std::move(then)};
        for (;;) co_await WaitForSeconds{1.0f};
    };
    owner->StartTask(body("a", [this, &body] { owner->StartTask(body("late", nullptr)); }));
    other->StartTask(body("x", nullptr));
    owner->StartTask(body("b", nullptr));
    owner->StopAllTasks();
    EXPECT_EQ(steps, (Steps{"end a", "end b"}));
    EXPECT_EQ(world.tasks().runningCount(), 2u) << "x and late run on";
    owner->StopAllTasks();
    EXPECT_EQ(steps, (Steps{"end a", "end b", "end late"}));
    Frames(70);
    EXPECT_EQ(world.tasks().runningCount(), 1u);
    other->StopAllTasks();  // before the journal goes with the fixture
    EXPECT_EQ(steps.back(), "end x");
    EXPECT_EQ(world.tasks().runningCount(), 0u);
}

// Owners that go while their tasks run: a task whose owner it destroys at once, and a task
// started on a component whose own tasks were already stopped (by a later component's destroy
// hook). Both run to their end without touching the gone owner (the sanitizer build watches).
TEST_F(TaskTest, TasksOutliveTheirGoneOwnerSafely) {
    bool resumed = false;
    auto suicide = [this, &resumed]() -> Task {
        co_await NextFrame{};
        world.DestroyImmediate(&owner->sceneObject());
        co_await NextFrame{};
        resumed = true;
    };
    owner->StartTask(suicide());
    Frames(3);
    EXPECT_FALSE(resumed) << "stopped when its owner went";
    EXPECT_EQ(world.tasks().runningCount(), 0u);

    struct Late : Component {
        Component* first = nullptr;
        int* ticks = nullptr;
        void OnDestroy() override {
            first->StartTask([](int* t) -> Task {
                for (int i = 0; i < 3; ++i) {
                    ++*t;
                    co_await NextFrame{};
                }
            }(ticks));
        }
    };
    int ticks = 0;
    SceneObject* o = world.CreateObject("pair");
    auto* first = o->AddComponent<Owner>();
    auto* late = o->AddComponent<Late>();
    late->first = first;
    late->ticks = &ticks;
    world.Destroy(o);
    Frames(5);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(world.tasks().runningCount(), 0u);
}

TEST_F(TaskTest, AnExceptionEndsOnlyItsTask) {
    int ticks = 0;
    auto bad = []() -> Task {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    auto good = [&]() -> Task {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    owner->StartTask(bad());
    owner->StartTask(good());
    Frames(3);
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(world.tasks().runningCount(), 1u);
}

}  // namespace
}  // namespace engine
