#pragma once
// The round drawn headless, as the player sees it: SDL's software renderer on an offscreen
// surface, the generated sprites, the engine's event system delivering the pointer. Frames are
// compared with reference PNGs under tests/src/round/reference/; a differing frame fails and
// leaves its diff image beside the test binary.
//
// Regenerate the references after an intended change of the round's look:
//   ZINTRA_UPDATE_REFERENCES=1 ctest --test-dir build/dev -R RoundScreen
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/event_system.h"
#include "engine/video/ui_renderer.h"
#include "engine/video/frame_compare.h"
#include "tests/support/reference_frame.h"
#include "engine/video/video_backend.h"
#include "src/round/art/round_art.h"
#include "tests/src/round/round_fixture.h"

#ifndef ZINTRA_ROUND_REFERENCE_DIR
#error "ZINTRA_ROUND_REFERENCE_DIR must name the reference image folder"
#endif

namespace zintra::test {

class RoundScreen : public RoundFixture {
protected:
    static constexpr int kWidth = 270, kHeight = 480;

    void SetUp() override {
        std::string error;
        backend = engine::CreateHeadlessBackend();
        ASSERT_TRUE(backend->Open({kWidth, kHeight, "round test", false}, error)) << error;
        InstallRoundSprites(art::GenerateRoundSprites());
        RoundFixture::SetUp();
        Hook();
    }
    // A fresh round with these settings, drawn and driven like the first.
    void Rebuild(const BubbleSystemAsset& asset) {
        Build(asset);
        Hook();
    }
    void Hook() {
        world->CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
        world->pollInput = [this](engine::World& w) {
            backend->PumpEvents(w);
            // The test's pointer, after the window's events, as a player's would arrive.
            if (inject) {
                auto once = std::move(inject);
                inject = nullptr;
                once(w.input);
            }
            if (engine::EventSystem* es = engine::EventSystem::current()) es->Process();
        };
        world->render = [this](engine::World& w) {
            ui.Render(w, backend->device());
            frame = backend->device().ReadPixels();
            backend->device().EndFrame();
        };
    }
    void TearDown() override {
        RoundFixture::TearDown();
        InstallRoundSprites(nullptr);
        backend.reset();
    }
    // Runs one frame with this pointer action.
    void FrameWith(std::function<void(engine::Input&)> action) {
        inject = std::move(action);
        world->Frame();
    }

    // Compares the last frame with reference/<name>.png within a small per-pixel tolerance.
    void ExpectFrame(const std::string& name) { ExpectFrameMatchesReference(frame, ZINTRA_ROUND_REFERENCE_DIR, name); }

    engine::Vec2 Screen(engine::Vec2 aimPoint) const { return scene.AimPointToScreen(aimPoint); }

    std::unique_ptr<engine::VideoBackend> backend;
    engine::UIRenderer ui;
    engine::FrameImage frame;
    std::function<void(engine::Input&)> inject;
};

}  // namespace zintra::test
