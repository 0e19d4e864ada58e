// What a step back costs in the replay viewer: from the last shot of a 120-second bot round to
// its middle shot, which replays the round from its start, and a step forward by one shot.
// Nothing is drawn: the figure is the round's own work.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "src/bot/bot_round.h"
#include "src/bot/bot_seeds.h"
#include "src/viewer/replay_playback.h"
#include "src/viewer/replay_view.h"

namespace {

using namespace zintra;

// The longest of a few 120-second bot rounds: the most shots to replay.
ReplayRecord BotRound120() {
    ReplayRecord best;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        ReplayRecord rec;
        rec.setup = SeededSetup(seed * 7919 + 5, 5, 120.0f);
        BotRoundResult round = PlayBotRound(rec.setup, {seed, 0.4f});
        if (std::string e; ParseGameVideoText(round.gameVideo, rec, e) && rec.actions.size() > best.actions.size())
            best = rec;
    }
    return best;
}

struct Viewer {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    ReplayView view;
    explicit Viewer(const ReplayRecord& rec) {
        engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>());
        world->SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
        view = OpenReplay(*world, rec, [] { return std::make_unique<engine::FixedStepClock>(1.0 / 60.0); });
    }
};

// From the last shot back to shot n × numerator / 4: the middle, and the worst a step back can
// cost, one shot before the end (every other shot replayed).
void BM_StepBack(benchmark::State& state) {
    static const ReplayRecord rec = BotRound120();
    Viewer v(rec);
    ReplayPlayback& p = *v.view.playback;
    const std::size_t n = rec.actions.size();
    const std::size_t target = state.range(0) == 4 ? n - 1 : n * static_cast<std::size_t>(state.range(0)) / 4;
    for (auto _ : state) {
        state.PauseTiming();
        p.SeekTo(n);
        state.ResumeTiming();
        p.SeekTo(target);
    }
    state.counters["shots"] = static_cast<double>(n);
    state.counters["replayed"] = static_cast<double>(target);
}
BENCHMARK(BM_StepBack)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_StepForwardOneShot(benchmark::State& state) {
    static const ReplayRecord rec = BotRound120();
    Viewer v(rec);
    ReplayPlayback& p = *v.view.playback;
    const std::size_t n = rec.actions.size();
    std::size_t k = 0;
    for (auto _ : state) {
        if (k + 1 >= n) {
            state.PauseTiming();
            p.SeekTo(0);
            k = 0;
            state.ResumeTiming();
        }
        p.SeekTo(++k);
    }
}
BENCHMARK(BM_StepForwardOneShot)->Unit(benchmark::kMicrosecond);

}  // namespace
