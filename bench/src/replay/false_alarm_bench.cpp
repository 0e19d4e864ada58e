// Genuine rounds never come out invalid. Fresh 120-second bot rounds, each over its own seeds and
// one of five colour counts, played and then verified with the search:
//  - FreshBotRound: at think times from 0.2 to 1 s, as people play. Ten shards of a thousand
//    rounds each (argument: shard), so that a run over all of them counts false alarms over ten
//    thousand genuine rounds; run shards side by side with
//    --benchmark_filter='FreshBotRound/shard:3/'.
//  - QuickestBotRound: a bot that fires the moment the shooter lets it, along the quickest aim
//    into its cell, its swaps hidden in the flight before: the play closest to the time bound
//    that the round allows. "slackFrames" is the least, over every shot, of the frames its
//    resolution came after the bound; at least minus the tolerance, or the bound would call a
//    genuine shot impossible.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "bench/src/replay/bench_records.h"
#include "src/replay/replay_verifier.h"
#include "src/replay/shot_timing.h"

namespace {

using namespace zintra;

struct Tally {
    std::size_t valid = 0, suspicious = 0, invalid = 0, slowThink = 0, unreachable = 0, narrow = 0;
    int slack = INT_MAX;
    std::string firstInvalid, firstSuspicious;

    void Add(uint64_t round, const ReplayRecord& rec, const VerifyResult& r) {
        valid += r.verdict == Verdict::Valid;
        suspicious += r.verdict == Verdict::Suspicious;
        invalid += r.verdict == Verdict::Invalid;
        unreachable += !r.unreachable.empty();
        narrow += !r.narrowAims.empty();
        slowThink += r.thinkTime.median < kSuperhumanMedianThink && r.thinkTime.shots > 0;
        if (r.verdict == Verdict::Invalid && firstInvalid.empty())
            firstInvalid = "first invalid: round " + std::to_string(round) + ": " + r.reason;
        if (r.verdict == Verdict::Suspicious && firstSuspicious.empty())
            firstSuspicious = "first suspicious: round " + std::to_string(round) + ": " + r.reason;
        int previous = 0;
        for (std::size_t i = 0; i < r.leastFrames.size() && i < rec.actions.size(); ++i) {
            slack = std::min(slack, rec.actions[i].elapsedFrames - previous - r.leastFrames[i]);
            previous = rec.actions[i].elapsedFrames;
        }
    }

    void Report(benchmark::State& state) const {
        state.counters["valid"] = static_cast<double>(valid);
        state.counters["suspicious"] = static_cast<double>(suspicious);
        state.counters["invalid"] = static_cast<double>(invalid);
        state.counters["unreachable"] = static_cast<double>(unreachable);
        state.counters["narrowAims"] = static_cast<double>(narrow);
        state.counters["quickThink"] = static_cast<double>(slowThink);
        state.counters["slackFrames"] = slack == INT_MAX ? 0.0 : static_cast<double>(slack);
        state.SetLabel(firstInvalid.empty() ? firstSuspicious : firstInvalid + "; " + firstSuspicious);
    }
};

void PlayAndVerify(benchmark::State& state, uint64_t firstRound, float think, bool racing) {
    ReplayVerifier verifier;
    uint64_t round = firstRound;
    Tally tally;
    for (auto _ : state) {
        const int colors = 3 + static_cast<int>(round % 5);
        ReplayRecord rec;
        rec.setup = bench::RandomSetup(round, colors);
        AutoplaySettings bot{round + 1, think > 0.0f ? think : 0.0f};
        if (think < 0.0f) bot.thinkTime = 0.2f + 0.1f * static_cast<float>(round % 9);
        if (racing) bot.RaceTheClock();
        BotRoundResult played = PlayBotRound(rec.setup, bot);
        if (std::string e; !ParseGameVideoText(played.gameVideo, rec, e)) {
            ++tally.invalid;
        } else {
            tally.Add(round, rec, verifier.Verify(rec));
        }
        ++round;
    }
    tally.Report(state);
}

void BM_PlayAndVerifyFreshBotRound(benchmark::State& state) {
    PlayAndVerify(state, 50000 + 1000 * static_cast<uint64_t>(state.range(0)), -1.0f, false);
}
BENCHMARK(BM_PlayAndVerifyFreshBotRound)->DenseRange(0, 9)->ArgName("shard")->Iterations(1000)->Unit(benchmark::kMillisecond);

void BM_PlayAndVerifyQuickestBotRound(benchmark::State& state) {
    PlayAndVerify(state, 90000 + 1000 * static_cast<uint64_t>(state.range(0)), 0.0f, true);
}
BENCHMARK(BM_PlayAndVerifyQuickestBotRound)->DenseRange(0, 1)->ArgName("shard")->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
