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

}  // namespace
