#pragma once
// A whole round scene in a fresh world with a fresh in-memory preference store, at 60 frames per
// second, plus the few moves the round's tests make: start, run frames, fire into a cell.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "src/round/board/bubble_system.h"
#include "src/round/board/single_bubble.h"
#include "src/round/scene/game_countdown.h"
#include "src/round/scene/round_fx.h"
#include "src/round/scene/round_scene.h"
#include "src/round/scene/score_system.h"
#include "src/round/shooter/change_shot_btn.h"
#include "src/round/shooter/shotting_line.h"

namespace zintra::test {

// Eleven copies of a one-character code: one whole row.
inline std::string Row(char code) { return std::string(11, code); }

class RoundFixture : public ::testing::Test {
protected:
    void SetUp() override { Build({}); }

    void Build(const BubbleSystemAsset& asset, const RoundSceneValues& values = {}) {
        scene = {};
        world.reset();
        engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>());
        RoundFx::ClearRecord();
        world = std::make_unique<engine::World>();
        world->SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
        scene = BuildRoundScene(*world, asset, values);
        board = scene.board;
        shooter = scene.shooter;
        clock = scene.countdown;
        score = scene.score;
        board->isRestartKeyEnabled = false;
        board->SetEndGameAction([this] { ++ends; });
        board->SetStartGameAction([this] { ++starts; });
        board->SetPauseGameAction([this] { ++pauses; });
    }

    void TearDown() override {
        world.reset();
        engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>());
    }

    // Starts a round and its clock.
    void Start(const std::string& stage, const std::string& prepare = "12345",
               const std::string& bullet = "1111111111", int colors = 5, bool play = true) {
        ASSERT_TRUE(board->StartGame(stage, prepare, bullet, colors));
        if (play) clock->BeginCountDown();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame();
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

    // Fires the start-slot bubble into (r, c) and runs until the shot has been resolved.
    void LandAndResolve(int r, int c) {
        ASSERT_TRUE(shooter->FireIntoCell(r, c)) << "cannot fire into " << r << "," << c;
        // Resolved, and the shooter ready again (the slot animation has ended too).
        for (int i = 0; i < 600 && (shooter->isShotting || ChangeShotBtn::isChangingBubble); ++i) world->Frame();
        ASSERT_FALSE(shooter->isShotting);
    }

    SingleBubble* At(int r, int c) const { return board->At(r, c); }
    std::string Record() const { return engine::Prefs().GetString("gameVideo"); }
    const std::vector<std::string>& Sounds() const { return RoundFx::record().sounds; }
    int CountSounds(const std::string& prefix) const {
        int n = 0;
        for (const auto& s : Sounds())
            if (s.rfind(prefix, 0) == 0) ++n;
        return n;
    }

    std::unique_ptr<engine::World> world;
    RoundScene scene;
    BubbleSystem* board = nullptr;
    ShottingLine* shooter = nullptr;
    GameCountdown* clock = nullptr;
    ScoreSystem* score = nullptr;
    int ends = 0, starts = 0, pauses = 0;
};

}  // namespace zintra::test
