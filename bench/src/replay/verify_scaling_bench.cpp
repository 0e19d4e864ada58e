// How verification scales with threads: a stream of 256 genuine 120-second rounds judged by
// VerifyStream, as `zintra-verify --jsonl --jobs N` does, from one thread to one per core.
// items/s is rounds per second for the whole process; linear scaling is N times the one-job
// figure. "cpuMsPerRound" is the process's CPU time (every thread) per round: when it stays flat
// as N grows, the verifier itself scales and any shortfall is cores the machine did not give.
// The reachability search is on, as a server runs it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <thread>

#include <time.h>


#include "bench/src/replay/bench_records.h"
#include "src/replay/verify_stream.h"

namespace {

using namespace zintra;

const std::string& Input() {
    static const std::string input = [] {
        std::string text;
        const auto& records = bench::Records();
        for (int copy = 0; copy < 16; ++copy)
            for (const ReplayRecord& rec : records) text += ReplayFileText(rec) + "\n";
        return text;
    }();
    return input;
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_VerifyStream(benchmark::State& state) {
    const std::string& input = Input();
    StreamOptions options;
    options.jobs = static_cast<int>(state.range(0));
    std::size_t rounds = 0, valid = 0;
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) {
        std::istringstream in(input);
        std::ostringstream out;
        StreamTotals totals;
        VerifyStream(in, out, options, &totals);
        rounds += totals.lines;
        valid += totals.valid;
    }
    const double cpu = ProcessCpuSeconds() - cpuStart;
    state.SetItemsProcessed(static_cast<int64_t>(rounds));
    state.counters["cpuMsPerRound"] = 1e3 * cpu / static_cast<double>(std::max<std::size_t>(rounds, 1));
    state.counters["validShare"] = static_cast<double>(valid) / static_cast<double>(std::max<std::size_t>(rounds, 1));
}

void Jobs(benchmark::internal::Benchmark* b) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int n = 1; n < cores; n *= 2) b->Arg(n);
    b->Arg(cores);
}
BENCHMARK(BM_VerifyStream)->Apply(Jobs)->ArgName("jobs")->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
