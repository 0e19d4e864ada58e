// How verification scales with threads: a stream of genuine 120-second rounds judged by
// VerifyStream, as `zintra-verify --jsonl --jobs N` does, from one thread to one per core. A
// stream of 256 rounds is a short batch, in which each thread's set-up (its own round scene) and
// the last rounds' tail still show at many threads; one of 1,024 is closer to a worker that lives
// on a queue.
// items/s is rounds per second for the whole process; linear scaling is N times the one-job
// figure. "cpuMsPerRound" is the process's CPU time (every thread) per round: when it stays flat
// as N grows, the verifier itself scales and any shortfall is cores the machine did not give.
// The reachability search is on, as a server runs it.
//
// BM_VerifyApart is the machine's own ceiling for the same work: N threads that share nothing,
// not even a queue, each judging the same lines with its own verifier. On a machine whose cores
// run slower when all of them are busy, N times the one-job figure is more than N cores can give;
// the stream's figure at N jobs over this one at N threads is what the stream itself costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <time.h>


#include "bench/src/replay/bench_records.h"
#include "src/replay/verify_stream.h"

namespace {

using namespace zintra;

// The bench's 16 rounds, one line each.
const std::vector<std::string>& RecordLines() {
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> out;
        for (const ReplayRecord& record : bench::Records()) out.push_back(ReplayFileText(record));
        return out;
    }();
    return lines;
}

// Those lines, repeated to make `rounds` lines of a stream.
const std::string& Input(int rounds) {
    static std::map<int, std::string> inputs;
    std::string& text = inputs[rounds];
    if (text.empty()) {
        const auto& lines = RecordLines();
        for (int line = 0; line < rounds; ++line) text += lines[static_cast<std::size_t>(line) % lines.size()] + "\n";
    }
    return text;
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_VerifyStream(benchmark::State& state) {
    const std::string& input = Input(static_cast<int>(state.range(1)));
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

void BM_VerifyApart(benchmark::State& state) {
    const auto& lines = RecordLines();
    const VerifyOptions options;
    ReplayVerifier verifier;  // this thread's own, as a stream's worker has
    std::size_t next = static_cast<std::size_t>(state.thread_index());
    for (auto _ : state) {
        const std::size_t at = next++ % lines.size();
        benchmark::DoNotOptimize(VerifyLine(lines[at], at + 1, verifier, options));
    }
    state.SetItemsProcessed(state.iterations());
}

int Cores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

void Threads(benchmark::internal::Benchmark* b) {
    for (int n = 1; n < Cores(); n *= 2) b->Threads(n);
    b->Threads(Cores());
}
BENCHMARK(BM_VerifyApart)->Apply(Threads)->UseRealTime()->Unit(benchmark::kMicrosecond);

void Jobs(benchmark::internal::Benchmark* b) {
    const int cores = Cores();
    for (int rounds : {256, 1024}) {
        for (int n = 1; n < cores; n *= 2) b->Args({n, rounds});
        b->Args({cores, rounds});
    }
}
BENCHMARK(BM_VerifyStream)->Apply(Jobs)->ArgNames({"jobs", "rounds"})->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
