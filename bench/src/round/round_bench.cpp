// What a player feels and what a verifier pays: one aiming frame, one resolved shot, one round.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/zintra-sim/round_runner.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "src/board/bubble_system.h"
#include "src/board/single_bubble.h"
#include "src/round/game_countdown.h"
#include "src/round/round_fx.h"
#include "src/round/round_scene.h"
#include "src/shooter/change_shot_btn.h"
#include "src/shooter/shotting_line.h"

namespace {

using namespace zintra;

struct Round {
    Round() {
        engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>());
        world = std::make_unique<engine::World>();
        scene = BuildRoundScene(*world);
    }
    std::unique_ptr<engine::World> world;
    RoundScene scene;
};

// A shallow aim on an empty board: the path takes all 20 wall points, then the dots are laid.
void BM_AimingFrame20WallPoints(benchmark::State& state) {
    Round r;
    r.scene.board->StartGame("", "1", "111", 5);
    r.scene.countdown->BeginCountDown();
    ShottingLine* s = r.scene.shooter;
    const engine::Vec2 aim = s->startShotPosition + engine::Vec2{200, 5};
    r.world->input.PointerDown(r.scene.AimPointToScreen(aim));
    for (auto _ : state) {
        s->shottingLinePositionList.clear();
        s->shottingLinePositionList.push_back(s->startShotPosition);
        s->PolyLine(s->startShotPosition, aim - s->startShotPosition);
        s->UpdateShotLine();
        benchmark::DoNotOptimize(s->shottingLinePositionList.data());
    }
    state.counters["wallPoints"] = static_cast<double>(s->shottingLinePositionList.size() - 1);
}
BENCHMARK(BM_AimingFrame20WallPoints);

// Four rows; the shot bursts a 12-bubble chain in row 0 (blue, with a rainbow
// bridge) and drops the 30 bubbles that hung from it. Measured from landing to the drop rule.
void BM_ResolvedShot12Burst30Drop(benchmark::State& state) {
    Round r;
    const std::string stage = std::string(11, '1') + std::string(11, '2') + std::string(11, '3') +
                              std::string(8, '4') + std::string(3, '5');
    int points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RoundFx::ClearRecord();
        r.scene.board->StartGame(stage, "1", "111", 5);
        r.scene.countdown->BeginCountDown();
        ChangeShotBtn::isChangingBubble = false;
        BubbleSystem* b = r.scene.board;
        for (auto [row, col] : {std::pair{1, 10}, {3, 9}, {3, 10}}) {
            b->ReturnBubbleToPool(b->allSingleBubbles[row][col]);
            b->allSingleBubbles[row][col] = nullptr;
        }
        state.ResumeTiming();
        r.scene.shooter->FireIntoCell(1, 10);
        while (r.scene.shooter->isShotting) r.world->Frame();
        points = b->gameVideo.actions.back()[3];
    }
    state.counters["points"] = points;  // 570 for the chain + 30 × 100 for the drop
}
BENCHMARK(BM_ResolvedShot12Burst30Drop)->Unit(benchmark::kMicrosecond);

// A whole 120-second round with shots every two seconds, headless at 60 frames per second.
void BM_WholeRoundHeadless(benchmark::State& state) {
    sim::Scenario s;
    s.stage = std::string(11, '1') + std::string(11, '2') + "12312312312" + "45454545454" + "33333333333";
    s.prepare = "12345";
    s.bullet = "1234512345";
    s.colors = 5;
    s.until = 130;
    for (int i = 0; i < 55; ++i) {
        sim::ScenarioEvent e;
        e.t = 1.0 + 2.0 * i;
        e.kind = sim::ScenarioEvent::Kind::Shoot;
        e.point = {static_cast<float>((i * 137) % 900 - 450), -700.0f};
        s.input.push_back(e);
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        sim::RunResult r = sim::RunScenario(s);
        bytes = r.json.size();
        benchmark::DoNotOptimize(r.json.data());
    }
    state.counters["reportBytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WholeRoundHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
