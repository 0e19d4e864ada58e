// Loading and caching every asset of a 20 MB package through the package manager, against the
// floor: reading the same file and inflating its entries with libzip directly. The ratio tells
// what the manager's queue, loading thread, decoding and caching add on top of the zip work.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "tools/pack/content_build.h"
#include "engine/core/folders.h"
#include "engine/core/world.h"
#include "engine/packages/ed25519.h"
#include "src/packages/abundle_manager.h"

namespace {

namespace fs = std::filesystem;
using zintra::ABundleManager;

// A package file of about 20 MB: 168 assets of 128 KiB, seven in eight incompressible, the rest
// text-like, all in one folder package.
struct BenchContent {
    fs::path root = fs::temp_directory_path() / ("zintra-bench-packages-" + std::to_string(::getpid()));
    fs::path packageFile;
    std::string packageName = "bench/big.assetbundle";

    BenchContent() {
        fs::remove_all(root);
        const fs::path content = root / "content/Bench/Big";
        fs::create_directories(content);
        std::ofstream(content / ".package").put('\n');
        std::mt19937 rng(7);
        for (int i = 0; i < 168; ++i) {
            std::string data(128 * 1024, ' ');
            if (i % 8 != 7)
                for (auto& c : data) c = static_cast<char>(rng());
            else
                for (std::size_t j = 0; j < data.size(); ++j) data[j] = "the quick brown fox "[(j + rng() % 3) % 20];
            std::ofstream(content / ("asset" + std::to_string(i) + ".bytes"), std::ios::binary) << data;
        }
        std::string error;
        engine::GenerateEd25519KeyPair((root / "key.pem").string(), (root / "key.pub").string(), error);
        auto result = zintra::pack::BuildContent({root / "content", root / "out", root / "key.pem"});
        if (!result.ok()) throw std::runtime_error(result.error);
        packageFile = root / "out/streaming/AssetBundles" / packageName;
        engine::SetAppFolders({root / "out/streaming", root / "persistent", root / "cache"});
    }
    ~BenchContent() { fs::remove_all(root); }
};

BenchContent& Content() {
    static BenchContent content;
    return content;
}

// Read the whole file, then inflate every entry into memory.
std::size_t ReadAndInflate(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes(fs::file_size(file));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &err);
    std::size_t total = 0;
    std::vector<char> out;
    for (zip_int64_t i = 0, n = zip_get_num_entries(z, 0); i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
        out.resize(st.size);
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        total += static_cast<std::size_t>(zip_fread(f, out.data(), st.size));
        zip_fclose(f);
    }
    zip_discard(z);
    zip_error_fini(&err);
    return total;
}

// One load of the package through the manager, every asset cached, then everything let go.
std::size_t LoadAndCache(engine::World& world, ABundleManager* manager, const std::string& packageName) {
    auto* loader = manager->LoadAssetBundleAsync(packageName, engine::AssetType::Text);
    while (!loader->isDone() || manager->IsProsessRunning()) {
        world.Frame();
        std::this_thread::yield();
    }
    const std::size_t cached = manager->assetsCaching.size();
    loader->Dispose();
    manager->ClearAssetsCache();
    return cached;
}

struct ManagerWorld {
    engine::World world;
    ABundleManager* manager = nullptr;
    ManagerWorld() {
        manager = ABundleManager::Instance();
        engine::TaskHandle h = manager->StartTask(manager->Initialize());
        while (world.tasks().IsRunning(h)) {
            world.Frame();
            std::this_thread::yield();
        }
    }
};

void BM_ReadAndInflateDirectly(benchmark::State& state) {
    const auto& c = Content();
    for (auto _ : state) benchmark::DoNotOptimize(ReadAndInflate(c.packageFile));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(c.packageFile)));
}

void BM_ManagerLoadAndCacheAll(benchmark::State& state) {
    const auto& c = Content();
    ManagerWorld w;
    for (auto _ : state) benchmark::DoNotOptimize(LoadAndCache(w.world, w.manager, c.packageName));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(c.packageFile)));
}

// Both, alternating in one run, so that the ratio is measured under the same conditions.
void BM_ManagerOverDirectRatio(benchmark::State& state) {
    const auto& c = Content();
    ManagerWorld w;
    double direct = 0, managed = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(ReadAndInflate(c.packageFile));
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(LoadAndCache(w.world, w.manager, c.packageName));
        auto t2 = Clock::now();
        direct += std::chrono::duration<double>(t1 - t0).count();
        managed += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["direct_ms"] = 1000.0 * direct / static_cast<double>(state.iterations());
    state.counters["manager_ms"] = 1000.0 * managed / static_cast<double>(state.iterations());
    state.counters["ratio"] = managed / direct;
    state.counters["package_mb"] = static_cast<double>(fs::file_size(c.packageFile)) / 1e6;
}

BENCHMARK(BM_ReadAndInflateDirectly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagerLoadAndCacheAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagerOverDirectRatio)->Unit(benchmark::kMillisecond);

}  // namespace
