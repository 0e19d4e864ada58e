// How tight the time bound is, and what it costs. Bot rounds of 120 seconds over fresh seeds,
// played through the round's own scene and verified with the search:
//  - BotAtThinkTime/think_ms:T/quickest:Q/fps:F: the bot fires T ms after the shooter lets it,
//    at F frames a second, racing the clock (Q = 1: along the quickest aim into its cell, its
//    swaps chosen and turned during the flight before) or as it ordinarily plays (Q = 0: the
//    middle of the last run of directions its sweep saw reach the cell, often off a wall, and a
//    swap once the shooter is ready).
//    Over at least 1,000 shots: the total of the gaps between resolutions against the total of
//    the verifier's bounds ("gapsOverBound", the found-aim bound; "gapsOverProven", the proven
//    one), the median think time the verifier reads, and the verdicts. At T = 0 with Q = 1 the
//    gaps are what the real client makes a player wait. With BOUND_BENCH_TRACE set each round's
//    verdict goes to standard error; with BOUND_BENCH_SHOTS, each shot's gap and bounds.
//  - HostileRecordCost: a legal record whose every shot lands where no aim reaches, against
//    genuine rounds: what the worst record costs the verifier.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
    const bool traceRounds = std::getenv("BOUND_BENCH_TRACE") != nullptr;
    const bool traceShots = std::getenv("BOUND_BENCH_SHOTS") != nullptr;
    for (auto _ : state) {
        while (shots < 1000) {
            ReplayRecord rec;
            rec.setup = bench::RandomSetup(round, 3 + static_cast<int>(round % 5));
            AutoplaySettings bot{round + 1, think};
            if (state.range(1) != 0) bot.RaceTheClock();
            test::Pace pace;
            pace.fps = static_cast<double>(state.range(2));
            if (!test::PlayPacedBotRound(rec.setup, bot, pace, rec)) {
                ++round;
                continue;
            }
            ++round;
            ++rounds;
            const VerifyResult r = verifier.Verify(rec);
            if (traceRounds)
                std::fprintf(stderr, "round %llu: %zu actions, %s %s\n", static_cast<unsigned long long>(round - 1),
                             rec.actions.size(), VerdictName(r.verdict), r.reason.c_str());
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
                bounds += r.leastFrames[i];
                if (traceShots)
                    std::fprintf(stderr, "shot %llu %zu gap %d found %d proven %d\n", static_cast<unsigned long long>(round - 1), i,
                                 rec.actions[i].elapsedFrames - previous, r.leastFrames[i], r.provenFrames[i]);
                proven += r.provenFrames[i];
                previous = rec.actions[i].elapsedFrames;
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
BENCHMARK(BM_BotAtThinkTime)
    ->ArgsProduct({{0, 50, 200}, {1, 0}, {60}})
    ->Args({0, 1, 240})
    ->ArgNames({"think_ms", "quickest", "fps"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

namespace {

using namespace zintra;

// The worst record for the search: a genuine round judged with the shooter moved above the
// board (which changes where aims go, never what a landing does), so that no aim reaches any of
// its landings and the search spends all it may on every action; the frames it plays are a
// genuine round's. The most a record's landings can cost, whatever a hostile client builds.
ReplayRecord HostileRecord() {
    ReplayRecord rec;
    for (const ReplayRecord& r : bench::Records())
        if (r.actions.size() > rec.actions.size()) rec = r;
    rec.setup.scene.startShotPosition = {0.0f, 100.0f};
    return rec;
}

// What the worst record costs against a genuine one, one after the other on one verifier:
// "hostileMs" and "genuineMs" per record (wall), their "ratio", how many of the hostile record's
// actions the search found no aim for or gave up on ("unreachable"), and its traces.
void BM_HostileRecordCost(benchmark::State& state) {
    const ReplayRecord hostile = HostileRecord();
    const auto& genuine = bench::Records();
    ReplayVerifier verifier;
    double hostileSeconds = 0.0, genuineSeconds = 0.0;
    long rounds = 0;
    std::size_t flagged = 0;
    long traces = 0;
    std::string verdict;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        const VerifyResult h = verifier.Verify(hostile);
        auto t1 = std::chrono::steady_clock::now();
        const VerifyResult g = verifier.Verify(genuine[static_cast<std::size_t>(rounds) % genuine.size()]);
        auto t2 = std::chrono::steady_clock::now();
        hostileSeconds += std::chrono::duration<double>(t1 - t0).count();
        genuineSeconds += std::chrono::duration<double>(t2 - t1).count();
        flagged = h.unreachable.size();
        traces = h.traces;
        verdict = VerdictName(h.verdict);
        benchmark::DoNotOptimize(g.score);
        ++rounds;
    }
    state.counters["actions"] = static_cast<double>(hostile.actions.size());
    state.counters["unreachable"] = static_cast<double>(flagged);
    state.counters["hostileTraces"] = static_cast<double>(traces);
    state.counters["hostileMs"] = 1000.0 * hostileSeconds / static_cast<double>(rounds);
    state.counters["genuineMs"] = 1000.0 * genuineSeconds / static_cast<double>(rounds);
    state.counters["ratio"] = genuineSeconds > 0.0 ? hostileSeconds / genuineSeconds : 0.0;
    state.SetLabel("hostile record: " + verdict);
}
BENCHMARK(BM_HostileRecordCost)->Iterations(32)->Unit(benchmark::kMillisecond);

}  // namespace
