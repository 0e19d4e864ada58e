// What the presentation of a resolved shot costs a round that nothing draws (a replay check):
// the same shot as the round benchmark's, with the record and the saved score kept out of the
// store as the check keeps them, once with the flying numbers, explosions and the fall's motion
// shown and once with them turned off.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "src/round/board/bubble_system.h"
#include "src/round/scene/game_countdown.h"
#include "src/round/scene/round_fx.h"
#include "src/round/scene/round_scene.h"
#include "src/round/scene/score_system.h"
#include "src/round/shooter/change_shot_btn.h"
#include "src/round/shooter/shotting_line.h"

namespace {

using namespace zintra;

// Four rows; the shot bursts a 12-bubble chain in row 0 and drops the 30 bubbles that hung from
// it. Measured from landing until the shooter is free again; the fall goes on into the next
// shots, as it does in a round. state.range(0): 1 = shown, 0 = turned off.
void BM_ResolvedShotNothingDrawn(benchmark::State& state) {
    const bool shown = state.range(0) != 0;
    engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>());
    auto world = std::make_unique<engine::World>();
    world->SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
    RoundScene scene = BuildRoundScene(*world);
    scene.board->isGameVideoStored = false;
    scene.score->isSavedScoreStored = false;
    if (!shown) HideRoundPresentation(scene);
    const std::string stage = std::string(11, '1') + std::string(11, '2') + std::string(11, '3') +
                              std::string(8, '4') + std::string(3, '5');
    int points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RoundFx::ClearRecord();
        scene.board->StartGame(stage, "1", "111", 5);
        scene.countdown->BeginCountDown();
        ChangeShotBtn::isChangingBubble = false;
        BubbleSystem* b = scene.board;
        for (auto [row, col] : {std::pair{1, 10}, {3, 9}, {3, 10}}) {
            b->ReturnBubbleToPool(b->allSingleBubbles[row][col]);
            b->allSingleBubbles[row][col] = nullptr;
        }
        state.ResumeTiming();
        scene.shooter->FireIntoCell(1, 10);
        while (scene.shooter->isShotting) world->Frame();
        points = b->gameVideo.actions.back()[3];
    }
    state.counters["points"] = points;  // 570 for the chain + 30 × 100 for the drop, either way
    scene = {};
    world.reset();
}
BENCHMARK(BM_ResolvedShotNothingDrawn)->ArgName("shown")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
