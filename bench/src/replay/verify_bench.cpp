// What a server pays to judge a round: verified bot rounds of 120 seconds per second on one
// core, with and without the search for an aim into every landing cell.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/src/replay/bench_records.h"
#include "src/replay/replay_verifier.h"

namespace {

using namespace zintra;

void BM_VerifyBotRound(benchmark::State& state) {
    const auto& records = bench::Records();
    VerifyOptions options;
    options.searchReachability = state.range(0) != 0;
    ReplayVerifier verifier;
    std::size_t next = 0, actions = 0, valid = 0, rounds = 0;
    long traces = 0;
    for (auto _ : state) {
        const ReplayRecord& rec = records[next++ % records.size()];
        VerifyResult r = verifier.Verify(rec, options);
        actions += rec.actions.size();
        valid += r.verdict == Verdict::Valid ? 1 : 0;
        traces += r.traces;
        ++rounds;
        benchmark::DoNotOptimize(r.score);
    }
    state.SetItemsProcessed(static_cast<int64_t>(rounds));  // items/s = verified rounds per second
    state.counters["shotsPerRound"] = static_cast<double>(actions) / static_cast<double>(rounds);
    state.counters["validShare"] = static_cast<double>(valid) / static_cast<double>(rounds);
    state.counters["tracesPerRound"] = static_cast<double>(traces) / static_cast<double>(rounds);
}
BENCHMARK(BM_VerifyBotRound)->Arg(0)->Arg(1)->ArgName("search")->Unit(benchmark::kMicrosecond);

}  // namespace
