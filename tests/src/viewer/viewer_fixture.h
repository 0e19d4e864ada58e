#pragma once
// The replay viewer in a world of its own at 60 frames per second, drawn headless with SDL's
// software renderer and the generated sprites, as `zintra --replay` shows it. Records come from
// the autoplay bot (genuine) or are made by hand (tampered).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/event_system.h"
#include "engine/video/ui_renderer.h"
#include "engine/video/video_backend.h"
#include "src/round/board/bubble_system.h"
#include "src/round/art/round_art.h"
#include "src/round/scene/round_ui.h"
#include "src/round/scene/score_system.h"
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

    // A fresh world at 60 frames a second that keeps its last drawn frame in `frame` and feeds
    // `inject` to its input once.
    void NewWorld() {
        world.reset();
        world = std::make_unique<engine::World>();
        world->SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
        world->render = [this](engine::World& w) {
            ui.Render(w, backend->device());
            frame = backend->device().ReadPixels();
            backend->device().EndFrame();
        };
        world->CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
        world->pollInput = [this](engine::World& w) {
            if (inject) {
                auto once = std::move(inject);
                inject = nullptr;
                once(w.input);
            }
            if (engine::EventSystem* es = engine::EventSystem::current()) es->Process();
        };
    }

    void Open(const ReplayRecord& record) {
        NewWorld();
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

    // One frame with this input, then what it asked for between frames.
    void FrameWith(std::function<void(engine::Input&)> action) {
        inject = std::move(action);
        world->Frame();
        playback->ApplyPending();
    }
    void Key(int key) {
        FrameWith([key](engine::Input& in) { in.KeyDown(key); });
        FrameWith([key](engine::Input& in) { in.KeyUp(key); });
    }
    void Press(const RoundButton* button) {
        const engine::Vec2 at = WorldToScreen(button->transform().position().xy(), playback->scene().camera);
        FrameWith([at](engine::Input& in) { in.PointerDown(at); });
        FrameWith([at](engine::Input& in) { in.PointerUp(at); });
    }

    std::string BoardString() {
        board->SetAllBallLocation();
        return board->allBallLocation;
    }

    std::unique_ptr<engine::VideoBackend> backend;
    engine::UIRenderer ui;
    engine::FrameImage frame;
    std::function<void(engine::Input&)> inject;
    std::unique_ptr<engine::World> world;
    ReplayView view;
    ReplayPlayback* playback = nullptr;
    BubbleSystem* board = nullptr;
};

}  // namespace zintra::test
