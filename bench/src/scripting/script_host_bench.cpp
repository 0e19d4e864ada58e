// The script host's hot paths: the per-frame call into "Update", a script calling a bound C++
// method, Lua memory over an idle game, and loading plus requiring 200 modules from a real Lua
// package.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "tools/pack/content_build.h"
#include "engine/core/folders.h"
#include "engine/core/world.h"
#include "engine/packages/ed25519.h"
#include "src/packages/abundle_manager.h"
#include "src/scripting/lua/lua_binding.h"
#include "src/scripting/lua/lua_env.h"
#include "src/scripting/lua_manager.h"
#include "src/scripting/lua_updater.h"

namespace {

namespace fs = std::filesystem;
using zintra::scripting::LuaEnv;

struct Counter {
    int count = 0;
    int Add(int n) { return count += n; }
};

ZINTRA_LUA_BINDING(BenchFixtures) {
    b.Class<Counter>("BenchCounter")
        .Constructor([] { return std::make_shared<Counter>(); })
        .Field("count", &Counter::count)
        .Method("Add", &Counter::Add);
}

std::string CommonMain() {
    std::ifstream in(fs::path(ZINTRA_SOURCE_DIR) / "content/Lua/Common/Main.lua");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The host's per-frame call of the shipped Common.Main's "Update" (an idle game: no updaters).
void BM_UpdateCallPerFrame(benchmark::State& state) {
    LuaEnv env;
    if (auto err = env.DoString(CommonMain(), "Common.Main")) state.SkipWithError(err->message.c_str());
    auto update = env.Get<void(float, float)>("Update");
    for (auto _ : state) {
        auto err = update(1.0f / 60.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(err);
    }
}
BENCHMARK(BM_UpdateCallPerFrame);

// A script calling a bound method (obj:Add(1)) and reading a field, 100,000 times per run;
// the figure is per call.
void BM_ScriptCallsBoundMethod(benchmark::State& state) {
    LuaEnv env;
    (void)env.DoString(R"(
        counter = BenchCounter()
        function Loop(n) local c = counter for i = 1, n do c:Add(1) end return c.count end
    )");
    auto loop = env.Get<int(int)>("Loop");
    constexpr int kCalls = 100000;
    for (auto _ : state) {
        int out = 0;
        auto err = loop(out, kCalls);
        benchmark::DoNotOptimize(err);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCalls, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScriptCallsBoundMethod)->Unit(benchmark::kMillisecond);

// Lua memory across 10,000 frames of an idle game, as the host runs them: Update, LateUpdate,
// the tick, and a full collection every 100 frames. Reports the memory after the first and the
// last collection.
void BM_IdleGameMemory(benchmark::State& state) {
    for (auto _ : state) {
        LuaEnv env;
        (void)env.DoString(CommonMain(), "Common.Main");
        auto update = env.Get<void(float, float)>("Update");
        auto late = env.Get<void()>("LateUpdate");
        double first = 0, last = 0;
        for (int frame = 1; frame <= 10000; ++frame) {
            (void)update(1.0f / 60.0f, 1.0f / 60.0f);
            (void)late();
            env.Tick();
            if (frame % zintra::LuaManager::kFullGcInterval == 0) {
                env.FullGc();
                (frame == 100 ? first : last) = env.MemoryKb();
            }
        }
        state.counters["kb_at_frame_100"] = first;
        state.counters["kb_at_frame_10000"] = last;
    }
}
BENCHMARK(BM_IdleGameMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// A Lua package of 200 modules built by the content build; each run starts the package manager,
// loads the package into the asset cache and requires every module through the host's loader.
class ModulePackage {
public:
    ModulePackage() {
        root_ = fs::temp_directory_path() / ("zintra-bench-lua-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "content/Lua/Game/Modules");
        std::string error;
        engine::GenerateEd25519KeyPair((root_ / "key.pem").string(), (root_ / "key.pub").string(), error);
        std::ofstream(root_ / "content/Lua/.package") << "";
        for (int i = 0; i < 200; ++i)
            std::ofstream(root_ / "content/Lua/Game/Modules" / ("M" + std::to_string(i) + ".lua"))
                << "local M = { id = " << i << " }\nfunction M.Value(x) return x + M.id end\nreturn M\n";
        ok_ = zintra::pack::BuildContent({root_ / "content", root_ / "out", root_ / "key.pem"}).ok();
    }
    ~ModulePackage() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    bool ok() const { return ok_; }
    fs::path streaming() const { return root_ / "out/streaming"; }

private:
    fs::path root_;
    bool ok_ = false;
};

void BM_LoadAndRequire200Modules(benchmark::State& state) {
    static ModulePackage package;
    if (!package.ok()) {
        state.SkipWithError("content build failed");
        return;
    }
    const engine::Folders saved = engine::AppFolders();
    engine::SetAppFolders({package.streaming(), package.streaming() / "../persistent", package.streaming() / "../cache"});
    std::string requireAll = "local n = 0 for i = 0, 199 do n = n + require('Game.Modules.M' .. i).Value(0) end assert(n == 19900)";
    for (auto _ : state) {
        engine::World world;
        world.SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
        zintra::ABundleManager* packages = zintra::ABundleManager::Instance();
        const engine::TaskHandle init = packages->StartTask(packages->Initialize());
        while (world.tasks().IsRunning(init)) world.Frame();
        zintra::LuaManager* host = zintra::LuaManager::Instance();
        auto* loader = packages->LoadAssetBundleAsync(host->AssetbundleName, engine::AssetType::Text);
        while (!loader->IsDone()) {
            world.Frame();
            std::this_thread::yield();
        }
        loader->Dispose();
        if (auto err = host->GetLuaEnv()->DoString(requireAll)) state.SkipWithError(err->message.c_str());
    }
    engine::SetAppFolders(saved);
}
BENCHMARK(BM_LoadAndRequire200Modules)->Unit(benchmark::kMillisecond);

}  // namespace
