// The game server's round submit under load: signed "round/submit" calls over HTTP on 127.0.0.1,
// each judged by re-running the round with the reachability search, from one client and from as
// many parallel clients as there are cores. items/s = rounds verified and paid per second.
//
// Every call submits a genuine 120-second bot round for a round id of its own: the rounds are
// written into the server's state file beforehand, over the seeds the bot played, so that the
// server's path (find the round, claim it, verify, pay) is exactly a player's.
#include "bench/server/devserver/bench_server.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "src/bot/bot_round.h"
#include "src/bot/bot_seeds.h"

namespace {

using namespace zintra;

constexpr int kRecords = 16;
constexpr int kRoundsPerClient = 300;

int Cores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

// One server, one player, and enough issued rounds for every run below. Built once per process.
struct Bench {
    bench::Server server{"zintra-submit-bench", 0};
    bench::Player player = server.Login("bench-device");
    std::vector<std::string> videos;   // record k
    std::vector<int> scores;
    std::vector<std::string> roundIds; // round i was issued over record i % kRecords
    std::atomic<std::size_t> next{0};

    Bench() {
        std::vector<RoundSetup> setups;
        for (int i = 0; i < kRecords; ++i) {
            const RoundSetup s =
                SeededSetup(1000 + static_cast<uint64_t>(i), 3 + i % 4, BubbleSystemAsset{}.timeCountdownMaxNum);
            const BotRoundResult played = PlayBotRound(s, {static_cast<uint64_t>(i + 1), 0.4f});
            setups.push_back(s);
            videos.push_back(played.gameVideo);
            scores.push_back(played.score);
        }
        const std::size_t rounds = static_cast<std::size_t>(kRoundsPerClient) * static_cast<std::size_t>(1 + Cores());
        for (std::size_t i = 0; i < rounds; ++i) roundIds.push_back(server.Issue(player, setups[i % kRecords]));
    }
};

Bench& Shared() {
    static Bench bench;
    return bench;
}

void BM_SubmitRound(benchmark::State& state) {
    Bench& b = Shared();
    dev::GameClient c = b.server.Client(b.player);
    std::size_t valid = 0, refused = 0;
    for (auto _ : state) {
        const std::size_t i = b.next++;
        if (i >= b.roundIds.size()) {
            state.SkipWithError("out of issued rounds");
            break;
        }
        const std::size_t k = i % kRecords;
        const auto answer = c.Call("round/submit", {{"round_id", b.roundIds[i]},
                                                    {"gameVideo", b.videos[k]},
                                                    {"score", std::to_string(b.scores[k])}});
        if (answer.is_object() && answer["code"] == 0 && answer["data"]["verdict"] == "valid") ++valid;
        else ++refused;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["notValid"] = benchmark::Counter(static_cast<double>(refused), benchmark::Counter::kAvgThreads);
    (void)valid;
}
BENCHMARK(BM_SubmitRound)->Threads(1)->Iterations(kRoundsPerClient)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubmitRound)
    ->Threads(Cores())
    ->Iterations(kRoundsPerClient)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
