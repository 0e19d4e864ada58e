// What an honest player waits for its round/submit while 15 clients keep sending the costliest
// legal records this bench builds (hostile_record.h), each for a round issued to a player of its
// own: the time of each honest submit (the benchmark's time) and of each hostile one
// ("hostileSeconds"), on the default judge pool (one thread per core) and, for comparison, with
// as many judges as the server has answering threads (64, every submission judged at once, as
// before the pool). The hostile records' shape is in the counters: actions and unreached actions.
#include "bench/server/devserver/bench_server.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "bench/server/devserver/hostile_record.h"
#include "src/bot/bot_round.h"
#include "src/bot/bot_seeds.h"

namespace {

using namespace zintra;
using bench::Player;

constexpr int kHostileClients = 15;
constexpr int kHonestSubmits = 60;

// The rounds and records of every run, built once per process.
struct Records {
    RoundSetup honestSetup, hostileSetup;
    std::string honestVideo;
    int honestScore = 0;
    bench::HostileRecord hostile;
    Records() {
        honestSetup = SeededSetup(1000, 5, BubbleSystemAsset{}.timeCountdownMaxNum);
        const BotRoundResult played = PlayBotRound(honestSetup, {1, 0.4f});
        honestVideo = played.gameVideo;
        honestScore = played.score;
        hostileSetup = SeededSetup(2001, 5, BubbleSystemAsset{}.timeCountdownMaxNum);
        hostile = bench::PlayHostileRecord(hostileSetup);
    }
};

const Records& SharedRecords() {
    static const Records records;
    return records;
}

nlohmann::ordered_json Submit(dev::GameClient& c, const std::string& id, const std::string& video) {
    return c.Call("round/submit", {{"round_id", id}, {"gameVideo", video}});
}

void BM_HonestSubmitBesideHostileClients(benchmark::State& state) {
    const Records& rec = SharedRecords();
    const int judges = static_cast<int>(state.range(0));
    bench::Server server("zintra-hostile-bench", judges);
    const Player honest = server.Login("honest");
    std::atomic<bool> stop{false};
    std::atomic<long> hostileSubmits{0};
    std::atomic<double> hostileSeconds{0.0};
    std::vector<std::thread> hostile;
    for (int i = 0; i < kHostileClients; ++i)
        hostile.emplace_back([&, i] {
            const Player p = server.Login("hostile-" + std::to_string(i));
            dev::GameClient c = server.Client(p);
            while (!stop) {
                const std::string id = server.Issue(p, rec.hostileSetup);
                const auto begun = std::chrono::steady_clock::now();
                Submit(c, id, rec.hostile.gameVideo);
                const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
                for (double seen = hostileSeconds; !hostileSeconds.compare_exchange_weak(seen, seen + s);) {
                }
                ++hostileSubmits;
            }
        });
    dev::GameClient c = server.Client(honest);
    long notValid = 0;
    // The hostile clients' first records are being judged before the first honest one is timed.
    while (hostileSubmits < kHostileClients) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (auto _ : state) {
        state.PauseTiming();
        const std::string id = server.Issue(honest, rec.honestSetup);
        state.ResumeTiming();
        const auto answer = Submit(c, id, rec.honestVideo);
        notValid += !(answer.is_object() && answer["code"] == 0 && answer["data"]["verdict"] == "valid");
    }
    stop = true;
    for (auto& t : hostile) t.join();
    state.counters["notValid"] = static_cast<double>(notValid);
    state.counters["hostileSeconds"] = hostileSeconds / static_cast<double>(std::max(1L, hostileSubmits.load()));
    state.counters["hostileActions"] = rec.hostile.actions;
    state.counters["hostileUnreached"] = rec.hostile.unreached;
}
BENCHMARK(BM_HonestSubmitBesideHostileClients)
    ->ArgName("judges")
    ->Arg(0)
    ->Arg(64)
    ->Iterations(kHonestSubmits)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same records alone: what each costs the server with nothing else to judge.
void BM_SubmitAlone(benchmark::State& state) {
    const Records& rec = SharedRecords();
    bench::Server server("zintra-hostile-bench", 0);
    const Player p = server.Login("alone");
    dev::GameClient c = server.Client(p);
    const bool hostile = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string id = server.Issue(p, hostile ? rec.hostileSetup : rec.honestSetup);
        state.ResumeTiming();
        Submit(c, id, hostile ? rec.hostile.gameVideo : rec.honestVideo);
    }
}
BENCHMARK(BM_SubmitAlone)->ArgName("hostile")->Arg(0)->Arg(1)->Iterations(30)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
