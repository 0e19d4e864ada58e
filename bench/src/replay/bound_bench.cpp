// How tight the time bound is, and what it costs. Bot rounds of 120 seconds over fresh seeds,
// played through the round's own scene and verified with the search:
//  - BotAtThinkTime/think_ms:T: the bot fires T ms after the shooter lets it, with its ordinary
//    aims, at 60 frames a second. Over at least 1,000 shots: the total of the gaps between
//    resolutions against the total of the verifier's bounds ("gapsOverBound", the found-aim
//    bound; "gapsOverProven", the proven one), the median think time the verifier reads, and
//    the verdicts. At T = 0 the gaps are what the real client makes a player wait.
//  - PacedGenuineRound/fps:F: genuine rounds at human think times at F frames a second with
//    jitter and hitches; none may come out invalid or suspicious.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/src/replay/bench_records.h"
#include "src/replay/replay_verifier.h"
#include "tests/src/replay/paced_round.h"

namespace {

using namespace zintra;

void BM_BotAtThinkTime(benchmark::State& state) {
    const float think = static_cast<float>(state.range(0)) / 1000.0f;
    ReplayVerifier verifier;
    long shots = 0, gaps = 0, bounds = 0, proven = 0;
    std::size_t valid = 0, suspicious = 0, invalid = 0, quick = 0, rounds = 0;
    std::vector<double> medians;
    long traces = 0, maxTraces = 0;
    std::string first;
    uint64_t round = 120000;
    for (auto _ : state) {
        while (shots < 1000) {
            ReplayRecord rec;
            rec.setup = bench::RandomSetup(round, 3 + static_cast<int>(round % 5));
            AutoplaySettings bot{round + 1, think};
            if (!test::PlayPacedBotRound(rec.setup, bot, {}, rec)) {
                ++round;
                continue;
            }
            ++round;
            ++rounds;
            const VerifyResult r = verifier.Verify(rec);
            valid += r.verdict == Verdict::Valid;
            suspicious += r.verdict == Verdict::Suspicious;
            invalid += r.verdict == Verdict::Invalid;
            if (r.verdict == Verdict::Invalid && first.empty()) first = r.reason;
            quick += r.reason.find("think time") != std::string::npos;
            medians.push_back(r.thinkTime.median);
            traces += r.traces;
            maxTraces = std::max(maxTraces, r.traces);
            int previous = 0;
            for (std::size_t i = 0; i < r.leastFrames.size(); ++i) {
                gaps += rec.actions[i].elapsedFrames - previous;
                previous = rec.actions[i].elapsedFrames;
                bounds += r.leastFrames[i];
                proven += i < r.provenFrames.size() ? r.provenFrames[i] : r.leastFrames[i];
                ++shots;
            }
        }
    }
    std::sort(medians.begin(), medians.end());
    state.counters["rounds"] = static_cast<double>(rounds);
    state.counters["shots"] = static_cast<double>(shots);
    state.counters["gapsOverBound"] = bounds ? static_cast<double>(gaps) / static_cast<double>(bounds) : 0.0;
    state.counters["gapsOverProven"] = proven ? static_cast<double>(gaps) / static_cast<double>(proven) : 0.0;
    state.counters["medianThink"] = medians.empty() ? 0.0 : medians[medians.size() / 2];
    state.counters["tracesPerRound"] = rounds ? static_cast<double>(traces) / static_cast<double>(rounds) : 0.0;
    state.counters["maxTraces"] = static_cast<double>(maxTraces);
    state.counters["valid"] = static_cast<double>(valid);
    state.counters["suspicious"] = static_cast<double>(suspicious);
    state.counters["quickThink"] = static_cast<double>(quick);
    state.counters["invalid"] = static_cast<double>(invalid);
    state.SetLabel(first);
}
BENCHMARK(BM_BotAtThinkTime)->Arg(0)->Arg(50)->Arg(200)->ArgName("think_ms")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
