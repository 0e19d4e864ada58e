// The cost of the engine core itself, no game work: the frame loop over 10,000 scene objects and
// 1,000 running tasks, tasks that come and go, re-parenting, anchored placement and world positions.
#include <benchmark/benchmark.h>

#include <vector>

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

namespace {

engine::Task Blip(int frames) {
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
}

// Short tasks starting and ending every frame, as a resolved shot's animations do: the cost of
// a task's bookkeeping and coroutine frame from start to end.
void BM_TaskChurn(benchmark::State& state) {
    engine::World world;
    world.SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
    auto* owner = world.CreateObject("owner")->AddComponent<TaskOwner>();
    const int perFrame = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < perFrame; ++i) owner->StartTask(Blip(1 + i % 4));
        world.Frame();
    }
    state.SetItemsProcessed(state.iterations() * perFrame);
}
BENCHMARK(BM_TaskChurn)->Arg(50)->Unit(benchmark::kMicrosecond);

// Objects moving between two parents of a few hundred children, as bubbles move between the board
// and the layers they fall or fly on; each move keeps the world position and refreshes the
// moved subtree.
void BM_Reparent(benchmark::State& state) {
    engine::World world;
    engine::SceneObject* a = world.CreateObject("a");
    engine::SceneObject* b = world.CreateObject("b");
    std::vector<engine::SceneObject*> items;
    for (int i = 0; i < 300; ++i) {
        engine::SceneObject* o = world.CreateObject("item", a);
        o->AddComponent<Idle>();
        world.CreateObject("child", o)->AddComponent<Idle>();
        items.push_back(o);
    }
    std::size_t next = 0;
    for (auto _ : state) {
        engine::SceneObject* o = items[next];
        next = (next + 7) % items.size();
        o->SetParent(o->parent() == a ? b : a);
    }
}
BENCHMARK(BM_Reparent);

// Placing UI elements by anchored position under a chain of nested rectangles, as the aim dots
// and the board's bubbles are placed.
void BM_SetAnchoredPosition(benchmark::State& state) {
    engine::World world;
    engine::SceneObject* parent = nullptr;
    for (int depth = 0; depth < 6; ++depth) {
        parent = world.CreateObject("level", parent);
        parent->transform().sizeDelta = {1080.0f - 10.0f * depth, 1920.0f - 10.0f * depth};
    }
    std::vector<engine::SceneObject*> dots;
    for (int i = 0; i < 64; ++i) dots.push_back(world.CreateObject("dot", parent));
    float x = 0.0f;
    for (auto _ : state) {
        for (engine::SceneObject* d : dots) d->transform().SetAnchoredPosition({x, 2.0f * x});
        x += 0.25f;
        benchmark::DoNotOptimize(dots.back()->transform().localPosition);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(dots.size()));
}
BENCHMARK(BM_SetAnchoredPosition);

// World positions of objects under a chain of scaled, moved and (one) rotated parents, as the
// physics takes one for every collider on every ray.
void BM_WorldPosition(benchmark::State& state) {
    engine::World world;
    engine::SceneObject* parent = nullptr;
    for (int depth = 0; depth < 6; ++depth) {
        parent = world.CreateObject("level", parent);
        parent->transform().localPosition = {5.0f * depth, -3.0f * depth, 0.0f};
        parent->transform().localScale = {1.0f + 0.1f * depth, 1.0f + 0.1f * depth, 1.0f};
    }
    parent->parent()->transform().localRotationZ = 12.5f;
    std::vector<engine::SceneObject*> leaves;
    for (int i = 0; i < 64; ++i) {
        leaves.push_back(world.CreateObject("leaf", parent));
        leaves.back()->transform().localPosition = {10.0f * i, 20.0f, 0.0f};
    }
    for (auto _ : state)
        for (engine::SceneObject* l : leaves) benchmark::DoNotOptimize(l->transform().position());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(leaves.size()));
}
BENCHMARK(BM_WorldPosition);

}  // namespace
