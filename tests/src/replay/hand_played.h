#pragma once
// Rounds played "by hand" for the replay tests: the round's own scene at 60 frames per second
// with its clock running, a shot fired straight into a cell that the test chooses, optionally a
// swap before every shot, and a pause after the shooter is ready. What a player with a steady
// hand produces, in a form a test can aim at one rule.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "src/round/board/bubble_system.h"
#include "src/replay/headless_round.h"
#include "src/replay/replay_record.h"
#include "src/round/scene/game_countdown.h"
#include "src/round/scene/round_scene.h"
#include "src/round/scene/score_system.h"
#include "src/round/shooter/change_shot_btn.h"
#include "src/round/shooter/shotting_line.h"

namespace zintra::test {

struct HandPlay {
    int shots = 10;
    bool swapEveryShot = false;
    int pauseFrames = 120;  // after the shooter is ready, before the swap or the shot
    // The cell (row × kColumnCount + column) of the next shot, or -1 to stop.
    std::function<int(BubbleSystem&, ShottingLine&)> choose;
};

struct HandPlayed {
    ReplayRecord record;
    int collisions = 0;  // shots fired while both slots held the same bullet number
};

inline HandPlayed PlayByHand(const RoundSetup& setup, const HandPlay& play) {
    HandPlayed out;
    out.record.setup = setup;
    HeadlessRound round({.storesRecord = false});
    round.Build(setup.settings, setup.scene);
    RoundScene& scene = round.scene();
    std::string refused;
    EXPECT_TRUE(round.Start(setup, refused)) << refused;
    scene.countdown->BeginCountDown();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) round.world().Frame();
    };
    auto settle = [&] {
        for (int i = 0; i < 20000 && !scene.shooter->CanAim() && !scene.board->isGameOver; ++i) round.world().Frame();
    };
    frames(1);
    for (int s = 0; s < play.shots && !scene.board->isGameOver; ++s) {
        settle();
        frames(play.pauseFrames);
        if (!scene.shooter->CanAim()) break;
        if (play.swapEveryShot) {
            if (scene.board->bulletIndex_1 % 10000 == scene.board->bulletIndex_2 % 10000) ++out.collisions;
            scene.shooter->changeShotSingBubbleBtn->Tap();
            settle();
        }
        const int cell = play.choose(*scene.board, *scene.shooter);
        if (cell < 0) break;
        EXPECT_TRUE(scene.shooter->FireIntoCell(cell / kColumnCount, cell % kColumnCount)) << "cell " << cell;
        settle();
    }
    frames(1);
    std::string problem;
    EXPECT_TRUE(ParseGameVideoText(scene.board->gameVideo.ToJson(), out.record, problem)) << problem;
    return out;
}

}  // namespace zintra::test
