// One rendered frame of the round while aiming: a full board (every row above the out line
// filled), the dotted line bouncing off a wall, drawn with SDL's software renderer at 1080x1920.
// Argument 0 draws with SDL alone (no drawing shortcuts: every scaled texture stretched on every
// draw, everything blended, the clear always made); 1 as the headless backend draws.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/video/ui_renderer.h"
#include "engine/video/video_backend.h"
#include "src/round/board/bubble_system.h"
#include "src/round/art/round_art.h"
#include "src/round/scene/game_countdown.h"
#include "src/round/scene/round_scene.h"
#include "src/round/shooter/shotting_line.h"

namespace {

void BM_RoundFrameFullBoardAiming(benchmark::State& state) {
    std::string error;
    auto backend = engine::CreateHeadlessBackend();
    if (!backend->Open({1080, 1920, "bench", false}, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>());
    zintra::InstallRoundSprites(zintra::art::GenerateRoundSprites());
    auto world = std::make_unique<engine::World>();
    world->SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
    zintra::BubbleSystemAsset asset;
    zintra::RoundScene scene = zintra::BuildRoundScene(*world, asset);
    std::string stage;
    const std::string codes = "12345A";
    for (int i = 0; i < 11 * (asset.maxRowCount - 2); ++i) stage += codes[static_cast<std::size_t>(i * 7 % 6)];
    if (!scene.board->StartGame(stage, "12345", "1234512345", 5)) {
        state.SkipWithError("seeds refused");
        return;
    }
    scene.countdown->BeginCountDown();
    const engine::Vec2 aim = scene.shooter->startShotPosition + engine::Vec2{-300, 200};
    world->input.PointerDown(scene.AimPointToScreen(aim));
    engine::UIRenderer ui;
    world->render = [&](engine::World& w) {
        ui.Render(w, backend->device());
        backend->device().EndFrame();
    };
    for (int i = 0; i < 5; ++i) world->Frame();
    const std::size_t dots = scene.shooter->shottingLineDotParent->childCount();
    engine::RenderDevice plain(backend->device().sdl(), engine::DrawShortcuts{false, false});
    engine::RenderDevice& device = state.range(0) == 0 ? plain : backend->device();
    for (auto _ : state) {
        ui.Render(*world, device);
        device.EndFrame();
    }
    state.counters["graphics"] = ui.lastDrawnGraphics();
    state.counters["dots"] = static_cast<double>(dots);
    if (const char* out = std::getenv("ZINTRA_BENCH_SCREENSHOT")) {
        ui.Render(*world, device);
        engine::FrameImage shot = device.ReadPixels();
        const std::string file = std::string(out) + ".shortcuts" + std::to_string(state.range(0)) + ".png";
        if (shot.SavePng(file, error)) std::fprintf(stderr, "screenshot saved to %s\n", file.c_str());
    }
    world.reset();
    zintra::InstallRoundSprites(nullptr);
}
BENCHMARK(BM_RoundFrameFullBoardAiming)->ArgName("shortcuts")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
