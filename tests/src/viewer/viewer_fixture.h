#pragma once
// The replay viewer in a world of its own at 60 frames per second, drawn headless with SDL's
// software renderer and the generated sprites, as `zintra --replay` shows it. Records come from
// the autoplay bot (genuine) or are made by hand (tampered).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/ui_renderer.h"
#include "engine/video/video_backend.h"
#include "src/board/bubble_system.h"
#include "src/round/art/round_art.h"
#include "src/round/round_ui.h"
#include "src/round/score_system.h"
#include "src/viewer/replay_overlay.h"
#include "src/viewer/replay_playback.h"
#include "src/viewer/replay_view.h"
#include "tests/src/replay/bot_records.h"

namespace zintra::test {

// A hand-made record over one row of blue bubbles.
inline ReplayRecord BlueRow(std::vector<ReplayAction> actions, int remain, std::string board) {
    ReplayRecord rec;
    rec.setup.stage = std::string(11, '1');
    rec.setup.prepare = "1";
    rec.setup.bullet = "111";
    rec.setup.colors = 5;
    rec.actions = std::move(actions);
    rec.remainFrames = remain;
    rec.remainBoard = std::move(board);
    return rec;
}

class ViewerFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 270, kHeight = 540;

    void SetUp() override {
        engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>());
        std::string error;
        backend = engine::CreateHeadlessBackend();
        ASSERT_TRUE(backend->Open({kWidth, kHeight, "viewer test", false}, error)) << error;
        InstallRoundSprites(art::GenerateRoundSprites());
    }
    void TearDown() override {
        world.reset();
        InstallRoundSprites(nullptr);
        backend.reset();
        engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>());
    }

    void Open(const ReplayRecord& record) {
        world.reset();
        world = std::make_unique<engine::World>();
        world->SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
        world->render = [this](engine::World& w) {
            ui.Render(w, backend->device());
            frame = backend->device().ReadPixels();
            backend->device().EndFrame();
        };
        view = OpenReplay(*world, record, [] { return std::make_unique<engine::FixedStepClock>(1.0 / 60.0); });
        playback = view.playback;
        board = playback->scene().board;
    }

    // Runs frames, carrying out requested seeks between them, until `done` or the limit.
    template <class F> bool RunUntil(F done, int limit = 20000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            world->Frame();
            playback->ApplyPending();
        }
        return done();
    }

    std::string BoardString() {
        board->SetAllBallLocation();
        return board->allBallLocation;
    }

    std::unique_ptr<engine::VideoBackend> backend;
    engine::UIRenderer ui;
    engine::FrameImage frame;
    std::unique_ptr<engine::World> world;
    ReplayView view;
    ReplayPlayback* playback = nullptr;
    BubbleSystem* board = nullptr;
};

}  // namespace zintra::test
