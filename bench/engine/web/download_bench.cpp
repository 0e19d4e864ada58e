// Five concurrent 10 MB downloads from a local content server: through engine/web while a main
// thread runs frames, and, in the same run, through five plain `curl` processes fetching the same
// files. bytes_per_second compares the two; max_frame_ms is the longest main-thread frame seen
// during the engine's downloads (the frame must never wait on the network).
#include "src/net/game_const.h"  // before the socket headers (their AF_KEY macro)

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "server/devserver/dev_server.h"
#include "engine/core/world.h"
#include "engine/web/web_request.h"

// POSIX leaves this declaration to the program; it hands curl this process's environment.
extern char** environ;

namespace {

constexpr int kFiles = 5;
// 10u << 20 is 10,485,760 bytes, so one iteration over the five files moves 52,428,800.
constexpr std::size_t kFileSize = 10u << 20;

// The files and the server, made once for every benchmark of the run, removed at exit.
class Downloads {
public:
    // On a failed mkdtemp the constructor returns early, leaving ok_ false and server_ null.
    // mkdtemp writes the final name over the X's, hence the writable buffer.
    Downloads() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zintra-web-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        folder_ = pattern;
        // The fixed seed gives the same bytes in every run, and all the files share them.
        std::mt19937 random(7);
        std::string bytes(kFileSize, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        for (int i = 0; i < kFiles; ++i) {
            std::ofstream(folder_ / ("pkg" + std::to_string(i) + ".bin"), std::ios::binary) << bytes;
        }
        zintra::dev::DevServerOptions o;
        o.content = folder_;
        server_ = std::make_unique<zintra::dev::DevServer>(o);
        ok_ = server_->Start();
    }
    ~Downloads() {
        // The server goes first, since it serves from the folder removed below. The error_code
        // overload keeps a failed removal from throwing out of the destructor.
        server_.reset();
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    bool ok() const { return ok_; }
    // Call only when ok() is true: server_ may be null otherwise.
    std::string url(int i) const { return server_->baseUrl() + "pkg" + std::to_string(i) + ".bin"; }

private:
    std::filesystem::path folder_;
    std::unique_ptr<zintra::dev::DevServer> server_;
    bool ok_ = false;
};

Downloads& Shared() {
    static Downloads downloads;
    return downloads;
}

void BM_EngineWebFiveDownloads(benchmark::State& state) {
    Downloads& d = Shared();
    if (!d.ok()) return state.SkipWithError("the content server did not start");
    engine::World world;
    double maxFrameMs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<engine::WebRequest>> requests;
        for (int i = 0; i < kFiles; ++i) {
            requests.push_back(engine::WebRequest::Get(d.url(i)));
            requests.back()->Send();
        }
        // Polls until every request is done. The measured span covers the world's frame and the
        // completion check but not the sleep, so max_frame_ms shows only main-thread work.
        for (bool done = false; !done;) {
            const auto start = std::chrono::steady_clock::now();
            world.Frame();
            done = std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r->IsDone(); });
            const auto end = std::chrono::steady_clock::now();
            maxFrameMs = std::max(maxFrameMs, std::chrono::duration<double, std::milli>(end - start).count());
            ++frames;
            if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the rest of a frame
        }
        // The size is checked along with the status, so that a short body cannot count as full
        // throughput.
        for (const auto& r : requests)
            if (r->responseCode() != 200 || r->downloadText().size() != kFileSize)
                return state.SkipWithError("a download failed");
    }
    state.SetBytesProcessed(state.iterations() * kFiles * static_cast<int64_t>(kFileSize));
    state.counters["max_frame_ms"] = maxFrameMs;
    // kAvgIterations divides the total, giving frames per round of five downloads.
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
// Real time is needed because the main thread mostly sleeps while data arrives, which its CPU time
// would not show.
BENCHMARK(BM_EngineWebFiveDownloads)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_CurlProcessesFiveDownloads(benchmark::State& state) {
    Downloads& d = Shared();
    if (!d.ok()) return state.SkipWithError("the content server did not start");
    for (auto _ : state) {
        std::vector<pid_t> children;
        for (int i = 0; i < kFiles; ++i) {
            // With -f an HTTP error of 400 or above becomes a nonzero exit status, which the wait
            // loop below relies on.
            std::vector<std::string> args{"curl", "-s", "-f", "-o", "/dev/null", d.url(i)};
            // These pointers refer into args, which must stay unchanged until the spawn call
            // returns; the list ends with a null pointer, as exec-style calls require.
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            pid_t pid = 0;
            if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0)
                return state.SkipWithError("cannot start curl");
            children.push_back(pid);
        }
        bool failed = false;
        // Waiting starts only after all five are spawned, so the downloads overlap. The loop goes
        // on after a failure, so each child is still reaped.
        for (pid_t pid : children) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            // A child killed by a signal counts as failed too; WEXITSTATUS has meaning only after
            // a normal exit, hence the order of the tests.
            failed = failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        }
        if (failed) return state.SkipWithError("a curl download failed");
    }
    state.SetBytesProcessed(state.iterations() * kFiles * static_cast<int64_t>(kFileSize));
}
// The transfers run in child processes, so wall time is the measure that can be compared with the
// engine's figure.
BENCHMARK(BM_CurlProcessesFiveDownloads)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
