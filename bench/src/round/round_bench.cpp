// What a player feels and what a verifier pays: one aiming frame, one resolved shot, one round.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tools/sim/round_runner.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "src/round/board/bubble_system.h"
#include "src/round/board/single_bubble.h"
#include "src/round/scene/game_countdown.h"
#include "src/round/scene/round_fx.h"
#include "src/round/scene/round_scene.h"
#include "src/round/shooter/change_shot_btn.h"
#include "src/round/shooter/shotting_line.h"

namespace {

using namespace zintra;

namespace fs = std::filesystem;

// The round scene in a fresh world. With `preferenceFile` the shared store is a real SQLite file
// in WAL mode in a temporary folder, as the game opens it; otherwise an in-memory one.
struct Round {
    explicit Round(bool preferenceFile = false, const BubbleSystemAsset& asset = {}) {
        if (preferenceFile) {
            folder = fs::temp_directory_path() / ("zintra-bench-round-" + std::to_string(::getpid()));
            fs::remove_all(folder);
            engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>(folder / "prefs.sqlite"));
        } else {
            engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>());
        }
        world = std::make_unique<engine::World>();
        world->SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
        scene = BuildRoundScene(*world, asset);
    }
    ~Round() {
        scene = {};
        world.reset();
        engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>());
        if (!folder.empty()) fs::remove_all(folder);
    }
    std::unique_ptr<engine::World> world;
    RoundScene scene;
    fs::path folder;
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

// One aiming frame as the shooter's Update runs it while the pointer is held: AimAt with its
// hit test of the pointer against the board background, the trace through the bubble colliders,
// the landing cell and the dots. state.range(0): 1 = the board full down to two rows above the
// out line (the path bounces off the left wall into the bubbles), 0 = an empty board (a shallow
// aim that bounces off both walls and ends on the top wall).
void BM_AimingFrameAimAt(benchmark::State& state) {
    const bool full = state.range(0) != 0;
    BubbleSystemAsset asset;
    Round r(false, asset);
    std::string stage;
    const std::string codes = "12345A";
    if (full)
        for (int i = 0; i < 11 * (asset.maxRowCount - 2); ++i) stage += codes[static_cast<std::size_t>(i * 7 % 6)];
    if (!r.scene.board->StartGame(stage, "12345", "1234512345", 5)) {
        state.SkipWithError("seeds refused");
        return;
    }
    r.scene.countdown->BeginCountDown();
    ShottingLine* s = r.scene.shooter;
    const engine::Vec2 aim = s->startShotPosition + (full ? engine::Vec2{-300, 200} : engine::Vec2{500, 390});
    r.world->input.PointerDown(r.scene.AimPointToScreen(aim));
    if (!s->AimAt(aim)) {
        state.SkipWithError("the aim shows no line");
        return;
    }
    for (auto _ : state) {
        const bool shows = s->AimAt(aim);
        benchmark::DoNotOptimize(shows);
    }
    state.counters["pathPoints"] = static_cast<double>(s->shottingLinePositionList.size());
    state.counters["dots"] = static_cast<double>(s->shottingLineDotParent->childCount());
}
BENCHMARK(BM_AimingFrameAimAt)->ArgName("fullBoard")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Four rows; the shot bursts a 12-bubble chain in row 0 (blue, with a rainbow
// bridge) and drops the 30 bubbles that hung from it. Measured from landing to the drop rule.
// state.range(0): 1 = the preference store is a WAL file, as in the game; 0 = in memory.
void BM_ResolvedShot12Burst30Drop(benchmark::State& state) {
    Round r(state.range(0) != 0);
    const std::string stage = std::string(11, '1') + std::string(11, '2') + std::string(11, '3') +
                              std::string(8, '4') + std::string(3, '5');
    int points = 0, frames = 0;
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
        frames = 0;
        while (r.scene.shooter->isShotting) r.world->Frame(), ++frames;
        points = b->gameVideo.actions.back()[3];
    }
    state.counters["frames"] = frames;
    state.counters["points"] = points;  // 570 for the chain + 30 × 100 for the drop
}
BENCHMARK(BM_ResolvedShot12Burst30Drop)->ArgName("prefsFile")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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
        std::string report, error;
        if (!sim::RunScenario(s, report, error)) state.SkipWithError(error.c_str());
        bytes = report.size();
        benchmark::DoNotOptimize(report.data());
    }
    state.counters["reportBytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WholeRoundHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
