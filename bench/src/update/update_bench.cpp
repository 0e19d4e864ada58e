// A content update of 20 packages of 1 MB from the local content server (zintra-devserver's
// stand-in, in this process), against the curl program fetching the same 20 files in one run
// with as many transfers at once as the updater runs (5). Reported: the update's wall time from
// the check to the restarted package manager (signature checks, staging, hashing, the durable
// install included), its speed relative to curl's, and the longest main-thread frame during it
// in wall time and in the main thread's CPU time (on a loaded machine the wall figure includes
// time the thread was not running). The frames run on the real clock at 60 frames a second: with
// the argument 0 strictly one frame per 16.7 ms (the loop that waited out every frame's time);
// with 1 as the windowed game paces any screen (the next frame at once when work goes on: a
// download, hash or write is done); with 2 as the launch, which runs the update, paces it (also
// at once when a task waits for nothing but a frame).
#include "src/net/game_const.h"  // before the socket headers (their AF_KEY macro)

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "server/devserver/dev_server.h"
#include "tools/pack/content_build.h"
#include "engine/core/folders.h"
#include "engine/core/frame_pacing.h"
#include "engine/core/world.h"
#include "engine/packages/ed25519.h"
#include "src/platform/channel/channel_manager.h"
#include "src/packages/abundle_manager.h"
#include "src/update/upgrade_manager.h"
#include "src/update/upgrade_service.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kPackages = 20;
constexpr std::size_t kPackageBytes = 1 << 20;

void WriteContent(const fs::path& root, unsigned seed) {
    std::mt19937 rng(seed);
    fs::create_directories(root / "Data");
    for (int i = 0; i < kPackages; ++i) {
        std::string data(kPackageBytes, '\0');
        for (auto& c : data) c = static_cast<char>(rng());  // incompressible: the package stays 1 MB
        std::ofstream(root / ("Data/blob" + std::to_string(i) + ".bytes"), std::ios::binary) << data;
    }
}

struct BenchSetup {
    fs::path root = fs::temp_directory_path() / ("zintra-bench-update-" + std::to_string(::getpid()));
    std::string keyHex;
    std::unique_ptr<zintra::dev::DevServer> server;
    double curlSeconds = 0;

    BenchSetup() {
        fs::remove_all(root);
        fs::create_directories(root);
        std::string error;
        engine::GenerateEd25519KeyPair((root / "key.pem").string(), (root / "key.pub").string(), error);
        engine::Ed25519PublicKeyHex((root / "key.pub").string(), keyHex, error);
        zintra::dev::DevServerOptions o;
        o.content = root / "out2/server";
        o.upgrade.upgrade = 1;
        server = std::make_unique<zintra::dev::DevServer>(o);
        if (!server->Start(&error)) throw std::runtime_error(error);
        WriteContent(root / "content1", 1);
        WriteContent(root / "content2", 2);
        for (int v = 1; v <= 2; ++v) {
            zintra::pack::ContentBuildOptions b{root / ("content" + std::to_string(v)), root / ("out" + std::to_string(v)),
                                                root / "key.pem"};
            b.appVersion = v == 1 ? "1.0.0" : "1.1.0";
            b.contentServerUrl = server->baseUrl();
            if (auto r = zintra::pack::BuildContent(b); !r.ok()) throw std::runtime_error(r.error);
        }
        engine::SetAppFolders({root / "out1/streaming", root / "p", root / "cache"});
        zintra::UpgradeService::checkPath = server->baseUrl() + "upgrade/check";
        curlSeconds = TimeCurl();
    }
    ~BenchSetup() {
        server->Stop();
        fs::remove_all(root);
    }

    // curl --parallel --parallel-max 5, the 20 package URLs, bodies to /dev/null. 0 without curl.
    double TimeCurl() const {
        std::vector<std::string> args = {"curl", "-s", "-f", "--parallel", "--parallel-max", "5"};
        for (int i = 0; i < kPackages; ++i) {
            args.push_back(server->baseUrl() + "AssetBundles/data/blob" + std::to_string(i) + "_bytes.assetbundle");
            args.push_back("-o");
            args.push_back("/dev/null");
        }
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const auto start = Clock::now();
        pid_t pid = 0;
        if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0) return 0;
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 0;
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
};

// CPU time of the calling thread: a frame's own work, without the time the system gave to other
// threads and processes meanwhile.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

BenchSetup& Setup() {
    static BenchSetup setup;
    return setup;
}

zintra::UpgradeManager* updater_ = nullptr;
void BM_ContentUpdate20Packages(benchmark::State& state) {
    BenchSetup& s = Setup();
    double longestFrame = 0, longestFrameCpu = 0, seconds = 0, downloadSeconds = 0;
    Clock::time_point downloadStart, downloadEnd;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(s.root / "p");
        auto world = std::make_unique<engine::World>();
        world->SetClock(std::make_unique<engine::SteadyClock>());
        world->time.targetFrameRate = 60;
        const int pacing = static_cast<int>(state.range(0));
        world->framesFollowWork = pacing == 2;
        world->CreateObject("GameLaunch")->AddComponent<engine::Component>();
        auto& channel = *zintra::ChannelManager::Instance();
        channel.buildVersion = 1;
        channel.serverVersion = 1;
        channel.appVersion = "1.0.0";
        channel.channelName = "DevelopTest";
        std::string error;
        channel.Init("DevelopTest", error);
        auto* packages = zintra::ABundleManager::Instance();
        const auto run = [&](engine::Component* owner, engine::Task task, bool measure) {
            const engine::TaskHandle h = owner->StartTask(std::move(task));
            while (world->tasks().IsRunning(h)) {
                const auto f0 = Clock::now();
                const double c0 = ThreadCpuMs();
                world->Frame();
                if (measure) {
                    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - f0).count();
                    longestFrame = std::max(longestFrame, ms);
                    longestFrameCpu = std::max(longestFrameCpu, ThreadCpuMs() - c0);
                    if (updater_->isDownloading && downloadStart == Clock::time_point{}) downloadStart = f0;
                    if (!updater_->isDownloading && downloadStart != Clock::time_point{} && downloadEnd == Clock::time_point{})
                        downloadEnd = Clock::now();
                    ++frames;
                }
                if (pacing == 0)
                    std::this_thread::sleep_until(f0 + std::chrono::microseconds(16667));
                else
                    engine::WaitForNextFrame(*world, f0);
            }
        };
        run(packages, packages->Initialize(), false);
        auto* updater = world->CreateObject("Launch")->AddComponent<zintra::UpgradeManager>();
        updater_ = updater;
        downloadStart = downloadEnd = Clock::time_point{};
        updater->contentPublicKey = s.keyHex;
        state.ResumeTiming();
        const auto start = Clock::now();
        run(updater, updater->StartCheckUpdate(), true);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        downloadSeconds += std::chrono::duration<double>(downloadEnd - downloadStart).count();
        if (!updater->installed) state.SkipWithError(("no update installed: " + updater->refusal).c_str());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    const double perUpdate = seconds / static_cast<double>(state.iterations());
    state.counters["longest_frame_ms"] = longestFrame;
    state.counters["longest_frame_cpu_ms"] = longestFrameCpu;
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["MB_per_s"] = kPackages * (kPackageBytes / 1048576.0) / perUpdate;
    state.counters["curl_s"] = s.curlSeconds;
    state.counters["update_s"] = perUpdate;
    // The download step alone (the 20 packages fetched, checked and staged) against curl's fetch
    // of the same files; the whole update adds the check, the lists, the install and the restart.
    const double perDownload = downloadSeconds / static_cast<double>(state.iterations());
    state.counters["download_s"] = perDownload;
    if (s.curlSeconds > 0) {
        state.counters["update_speed_vs_curl"] = s.curlSeconds / perUpdate;
        state.counters["download_speed_vs_curl"] = s.curlSeconds / perDownload;
    }
}
BENCHMARK(BM_ContentUpdate20Packages)
    ->ArgName("pacing")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

}  // namespace
