// What a server pays to judge a round: verified bot rounds of 120 seconds per second on one
// core, with and without the search for an aim into every landing cell.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/bot/bot_round.h"
#include "src/replay/replay_record.h"
#include "src/replay/replay_verifier.h"

namespace {

using namespace zintra;

std::string RandomCodes(uint64_t& state, int count, int colors) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        s += static_cast<char>('1' + static_cast<int>((state >> 33) % static_cast<uint64_t>(colors)));
    }
    return s;
}

// Sixteen genuine 120-second rounds over four colour counts, played once per process.
const std::vector<ReplayRecord>& Records() {
    static const std::vector<ReplayRecord> records = [] {
        std::vector<ReplayRecord> out;
        for (int i = 0; i < 16; ++i) {
            uint64_t state = 1000 + static_cast<uint64_t>(i);
            const int colors = 3 + i % 4;
            ReplayRecord rec;
            rec.setup.stage = RandomCodes(state, 55, colors);
            rec.setup.prepare = RandomCodes(state, 23, colors);
            rec.setup.bullet = RandomCodes(state, 17, colors);
            rec.setup.colors = colors;
            rec.setup.settings.bubbleTypeAmount = colors;
            rec.setup.settings.timeCountdownMaxNum = 120.0f;
            BotRoundResult round = PlayBotRound(rec.setup, {static_cast<uint64_t>(i + 1), 0.4f});
            if (ParseGameVideoText(round.gameVideo, rec)) continue;
            out.push_back(std::move(rec));
        }
        return out;
    }();
    return records;
}

void BM_VerifyBotRound(benchmark::State& state) {
    const auto& records = Records();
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

// Genuine rounds never come out invalid: fresh 120-second bot rounds, each over its own seeds and
// one of five colour counts, at think times from 0.2 to 1 s, played and then verified with the
// search. Ten shards of a thousand rounds each (arguments: shard), so that a run over all of
// them counts false alarms over ten thousand genuine rounds; run shards side by side with
// --benchmark_filter='FreshBotRound/shard:3$'.
void BM_PlayAndVerifyFreshBotRound(benchmark::State& state) {
    ReplayVerifier verifier;
    uint64_t round = 50000 + 1000 * static_cast<uint64_t>(state.range(0));
    std::size_t valid = 0, suspicious = 0, invalid = 0, slowThink = 0, unreachable = 0, narrow = 0;
    for (auto _ : state) {
        uint64_t seedState = round;
        const int colors = 3 + static_cast<int>(round % 5);
        ReplayRecord rec;
        rec.setup.stage = RandomCodes(seedState, 55, colors);
        rec.setup.prepare = RandomCodes(seedState, 23, colors);
        rec.setup.bullet = RandomCodes(seedState, 17, colors);
        rec.setup.colors = colors;
        rec.setup.settings.bubbleTypeAmount = colors;
        const float think = 0.2f + 0.1f * static_cast<float>(round % 9);
        BotRoundResult played = PlayBotRound(rec.setup, {round + 1, think});
        ++round;
        if (ParseGameVideoText(played.gameVideo, rec)) {
            ++invalid;
            continue;
        }
        const VerifyResult r = verifier.Verify(rec);
        valid += r.verdict == Verdict::Valid;
        suspicious += r.verdict == Verdict::Suspicious;
        invalid += r.verdict == Verdict::Invalid;
        unreachable += !r.unreachable.empty();
        narrow += !r.narrowAims.empty();
        slowThink += r.thinkTime.median < kSuperhumanMedianThink && r.thinkTime.shots > 0;
        if (r.verdict == Verdict::Invalid) state.SetLabel("first invalid: round " + std::to_string(round - 1) + ": " + r.reason);
    }
    state.counters["valid"] = static_cast<double>(valid);
    state.counters["suspicious"] = static_cast<double>(suspicious);
    state.counters["invalid"] = static_cast<double>(invalid);
    state.counters["unreachable"] = static_cast<double>(unreachable);
    state.counters["narrowAims"] = static_cast<double>(narrow);
    state.counters["quickThink"] = static_cast<double>(slowThink);
}
BENCHMARK(BM_PlayAndVerifyFreshBotRound)->DenseRange(0, 9)->ArgName("shard")->Iterations(1000)->Unit(benchmark::kMillisecond);

}  // namespace
