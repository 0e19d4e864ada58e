// The viewer as the game opens it for "Watch": asked for inside a frame, built between frames
// beside the game's own camera, closed by its Back button back to where the game was.
#include <gtest/gtest.h>

#include "engine/ui/camera.h"
#include "src/round/scene/round_scene.h"
#include "src/viewer/replay_host.h"
#include "tests/src/viewer/viewer_fixture.h"

namespace zintra::test {
namespace {

class Host : public ViewerFixture {
protected:
    // A world like the game's: its own camera root, and the host's call after every frame.
    void StartGame() {
        NewWorld();
        gameCamera = world->CreateObject("UICamera");
        gameCamera->AddComponent<engine::Camera>();
    }
    void GameFrame() {
        world->Frame();
        ReplayHost::BetweenFrames(*world);
        if (ReplayView* v = ReplayHost::view()) {
            view = *v;
            playback = v->playback;
            board = playback->scene().board;
        }
    }
    void PressInGame(const RoundButton* button) {
        const engine::Vec2 at = WorldToScreen(button->transform().position().xy(), playback->scene().camera);
        inject = [at](engine::Input& in) { in.PointerDown(at); };
        GameFrame();
        inject = [at](engine::Input& in) { in.PointerUp(at); };
        GameFrame();
    }
    // Opens `text` with no close callback: the reason it was refused, empty when it was not.
    static std::string Refused(const std::string& text) {
        std::string error;
        return ReplayHost::Open(text, {}, error) ? std::string() : error;
    }
    void TearDown() override {
        if (ReplayHost::IsOpen() && world) {
            ReplayHost::Close();
            ReplayHost::BetweenFrames(*world);
        }
        ViewerFixture::TearDown();
    }

    engine::SceneObject* gameCamera = nullptr;
};

TEST_F(Host, TextsThatAreNotARoundGetTheVerifiersWords) {
    StartGame();
    EXPECT_EQ(Refused("not json"), "malformed file: the file is not valid JSON");
    EXPECT_EQ(Refused(R"({"seeds":{"stage":"1","prepare":"1","bullet":"111"},"colors":5,"gameVideo":{"actions":[],"remain":[7200,""]}})")
                  .rfind("malformed seeds: ", 0),
              0u);
    EXPECT_FALSE(ReplayHost::IsOpen());
}

TEST_F(Host, WatchOpensBetweenFramesAndBackReturnsToTheGame) {
    StartGame();
    const RoundSetup setup = BotSetup(9, 4, 30.0f);
    const BotRoundResult played = PlayBotRound(setup, {9, 0.4f});
    ASSERT_TRUE(played.ended);
    int closed = 0;
    std::string error;
    ASSERT_TRUE(ReplayHost::Open(RoundFileText(setup, played.gameVideo), [&] { ++closed; }, error)) << error;
    EXPECT_TRUE(ReplayHost::IsOpen());
    EXPECT_EQ(ReplayHost::view(), nullptr) << "built only between frames";
    EXPECT_EQ(Refused(RoundFileText(setup, played.gameVideo)), "a replay is already shown");

    GameFrame();
    ASSERT_NE(ReplayHost::view(), nullptr);
    EXPECT_EQ(view.verdict.verdict, Verdict::Valid) << view.verdict.reason;
    // The board draws through the viewer's camera, not the game's.
    EXPECT_FALSE(gameCamera->activeSelf());
    ASSERT_NE(view.overlay->backButton, nullptr);

    // Seeks asked for by the overlay's buttons run between the game's frames.
    PressInGame(view.overlay->nextButton);
    PressInGame(view.overlay->nextButton);
    EXPECT_EQ(playback->shotsDone(), 2u);
    EXPECT_EQ(board->gameVideo.actions.size(), 2u);
    const double at = playback->playFrames();
    PressInGame(view.overlay->pauseButton);
    EXPECT_EQ(world->time.timeScale, 1.0f);
    for (int i = 0; i < 60; ++i) GameFrame();
    EXPECT_GT(playback->playFrames(), at);

    PressInGame(view.overlay->backButton);
    EXPECT_FALSE(ReplayHost::IsOpen());
    EXPECT_EQ(ReplayHost::view(), nullptr);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(BubbleSystem::instance, nullptr);
    EXPECT_EQ(world->Find("Round"), nullptr);
    EXPECT_TRUE(gameCamera->activeSelf());
    EXPECT_EQ(world->time.timeScale, 1.0f);
    // The game may start a round of its own again, and watch again after it.
    RoundScene round = BuildRoundScene(*world);
    ASSERT_NE(BubbleSystem::instance, nullptr);
    EXPECT_EQ(Refused(RoundFileText(setup, played.gameVideo)), "a round is being played");
    world->DestroyImmediate(round.root);
    EXPECT_EQ(Refused(RoundFileText(setup, played.gameVideo)), "");
    GameFrame();
    EXPECT_NE(ReplayHost::view(), nullptr);
    EXPECT_EQ(closed, 1);
}

TEST_F(Host, ACloseAskedForBeforeItOpenedStillCallsBack) {
    StartGame();
    int closed = 0;
    std::string error;
    ASSERT_TRUE(ReplayHost::Open(RoundFileText(BotSetup(2, 4, 20.0f), R"({"actions":[],"remain":[1200,""]})"),
                                 [&] { ++closed; }, error))
        << error;
    ReplayHost::Close();
    GameFrame();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ReplayHost::IsOpen());
    EXPECT_EQ(ReplayHost::view(), nullptr);
    EXPECT_TRUE(gameCamera->activeSelf());
}

}  // namespace
}  // namespace zintra::test
