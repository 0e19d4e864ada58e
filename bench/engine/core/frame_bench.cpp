// The cost of the frame loop itself: 10,000 scene objects and 1,000 running tasks, no game work.
#include <benchmark/benchmark.h>

#include "engine/core/time.h"
#include "engine/core/world.h"

namespace {

struct Idle : engine::Component {
    void Update() override {}
};

struct TaskOwner : engine::Component {};

engine::Task EveryFrame() {
    for (;;) co_await engine::NextFrame{};
}

engine::Task LongWait() {
    for (;;) co_await engine::WaitForSeconds{3600.0f};
}

// state.range(0): 1 = every object carries a component with an (empty) every-frame hook.
// state.range(1): 1 = tasks resume every frame, 0 = they sit in a long wait.
void BM_EmptyFrame(benchmark::State& state) {
    engine::World world;
    world.SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
    const bool components = state.range(0) != 0;
    engine::SceneObject* parent = nullptr;
    for (int i = 0; i < 10000; ++i) {
        // Shallow trees of ten, as a UI or a board would have.
        engine::SceneObject* o = world.CreateObject("o", i % 10 == 0 ? nullptr : parent);
        if (i % 10 == 0) parent = o;
        if (components) o->AddComponent<Idle>();
    }
    auto* owner = world.CreateObject("owner")->AddComponent<TaskOwner>();
    for (int i = 0; i < 1000; ++i) owner->StartTask(state.range(1) ? EveryFrame() : LongWait());
    world.Frame();
    for (auto _ : state) world.Frame();
    state.counters["objects"] = static_cast<double>(world.objectCount());
    state.counters["tasks"] = static_cast<double>(world.tasks().runningCount());
}
BENCHMARK(BM_EmptyFrame)
    ->ArgNames({"components", "tasksEveryFrame"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
