#pragma once
// The costliest legal record this bench can build for the verifier: a round played by the round's
// own code, every shot fired straight into a free cell that a short search finds no aim into
// when there is one (most of a round's landings), so that the verifier's reachability search
// spends its whole budget on nearly every action. The timing is a steady player's.
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "src/replay/aim_search.h"
#include "src/replay/headless_round.h"
#include "src/replay/replay_record.h"
#include "src/round/board/bubble_system.h"
#include "src/round/scene/game_countdown.h"
#include "src/round/scene/round_scene.h"
#include "src/round/shooter/shotting_line.h"

namespace zintra::bench {

struct HostileRecord {
    std::string gameVideo;
    int actions = 0, unreached = 0;  // shots, and those into cells the short search did not reach
};

inline HostileRecord PlayHostileRecord(const RoundSetup& setup) {
    HostileRecord out;
    auto world = std::make_unique<engine::World>();
    world->SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
    RoundScene scene = BuildHeadlessScene(*world, setup.settings, setup.scene, {.storesRecord = false});
    if (!scene.board->StartGame(setup.stage, setup.prepare, setup.bullet, setup.colors)) return out;
    scene.countdown->BeginCountDown();
    BubbleSystem& board = *scene.board;
    ShottingLine& shooter = *scene.shooter;
    const auto settle = [&] {
        for (int i = 0; i < 20000 && !shooter.CanAim() && !board.isGameOver; ++i) world->Frame();
    };
    world->Frame();
    for (int shot = 0; shot < 400 && !board.isGameOver; ++shot) {
        settle();
        for (int i = 0; i < 30; ++i) world->Frame();
        if (!shooter.CanAim()) break;
        int reachable = -1, hidden = -1;
        for (int r = 0; r < board.maxRowCount && hidden < 0; ++r)
            for (int c = 0; c < BubbleSystem::kColumnCount && hidden < 0; ++c) {
                if (!board.InGrid(r, c) || board.At(r, c)) continue;
                bool touches = r == 0;
                for (const auto& n : board.Neighbours(r, c)) touches = touches || board.At(n[0], n[1]);
                if (!touches) continue;
                if (FindAimInto(shooter, r, c, 256).found) {
                    if (reachable < 0) reachable = r * BubbleSystem::kColumnCount + c;
                } else {
                    hidden = r * BubbleSystem::kColumnCount + c;
                }
            }
        const int cell = hidden >= 0 ? hidden : reachable;
        if (cell < 0 || !shooter.FireIntoCell(cell / BubbleSystem::kColumnCount, cell % BubbleSystem::kColumnCount)) break;
        ++out.actions;
        out.unreached += hidden >= 0;
        settle();
    }
    world->Frame();
    out.gameVideo = board.gameVideo.ToJson();
    return out;
}

}  // namespace zintra::bench
