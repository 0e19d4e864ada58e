// Nothing an honest player does loses a round: the game as shipped (launch, the committed scripts
// and screens) in this process, against the stand-in server on a free port, driven through
// pointer events and the window's close alone. Leaving a round is asked first and told to the
// server; closing the window mid-round asks the same; a round finished while the server is away
// is kept on disk, offered to "Retry" or left for the lobby, and sent at the next start.
#include "src/net/game_const.h"  // before the socket headers (their AF_KEY macro)

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "engine/core/folders.h"
#include "engine/core/world.h"
#include "engine/packages/ed25519.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/video/frame_image.h"
#include "engine/video/ui_renderer.h"
#include "engine/video/video_backend.h"
#include "server/devserver/dev_server.h"
#include "server/devserver/game_client.h"
#include "src/client/client_startup.h"
#include "src/client/screen_point.h"
#include "src/launch/game_launch.h"
#include "src/launch/launch_scene.h"
#include "src/launch/ui_notice_tip.h"
#include "src/platform/channel/channel_manager.h"
#include "src/round/board/bubble_system.h"
#include "src/round/scene/game_countdown.h"
#include "src/round/scene/round_ui.h"
#include "src/round/shooter/shotting_line.h"
#include "src/scripting/lua_manager.h"
#include "src/update/upgrade_service.h"
#include "tests/support/game_scripts_build.h"
#include "tests/support/reference_frame.h"
#include "tests/support/temp_dir.h"

namespace zintra {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

class RoundTerms : public ::testing::Test {
protected:
    static void SetUpTestSuite() { client::InstallClientServices(true); }

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(engine::GenerateEd25519KeyPair((dir / "key.pem").string(), (dir / "key.pub").string(), error));
        auto built = test::BuildGameScripts(ZINTRA_SOURCE_DIR, dir.path(), dir / "key.pem");
        ASSERT_TRUE(built.ok()) << built.error;
        saved = engine::AppFolders();
        engine::SetAppFolders({dir / "out/streaming", dir / "persistent", dir / "cache"});
        backend = engine::CreateHeadlessBackend();
        ASSERT_TRUE(backend->Open({540, 960, "round terms", false}, error)) << error;
        StartServer();
        savedCheckPath = UpgradeService::checkPath;
    }
    void TearDown() override {
        world.reset();
        backend.reset();
        UINoticeTip::Release();
        UINoticeTip::LastClickIndex = 0;
        ChannelManager::Release();
        GameConst::serverUrlOverride.clear();
        UpgradeService::checkPath = savedCheckPath;
        engine::SetAppFolders(saved);
        if (server) server->Stop();
    }

    void StartServer(float roundSeconds = 120.0f) {
        dev::DevServerOptions o;
        o.keepAlive = false;
        o.content = dir / "out/server";
        o.game.state = dir / "state.sqlite";
        o.game.seconds = roundSeconds;
        o.port = port;  // a restarted server keeps its port: the client was told it
        server = std::make_unique<dev::DevServer>(o);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
        port = server->port();
        GameConst::serverUrlOverride = server->baseUrl();
        UpgradeService::checkPath = server->baseUrl() + "upgrade/check";
    }

    // The game from its launch to the lobby, on a fresh world: a new device is welcomed and
    // taps "Play as guest"; a known one logs in by itself.
    void Launch() {
        world.reset();
        UINoticeTip::Release();
        ChannelManager::Release();
        engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>(dir / "persistent/prefs.sqlite"));
        world = std::make_unique<engine::World>();
        world->SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
        engine::SceneObject* events = world->CreateObject("EventSystem");
        events->SetSurvivesSceneChange(true);
        events->AddComponent<engine::EventSystem>();
        engine::SceneObject* camera = world->CreateObject("UICamera");
        camera->SetSurvivesSceneChange(true);
        camera->AddComponent<engine::Camera>();
        world->pollInput = [this](engine::World& w) {
            backend->PumpEvents(w);
            if (feed) {
                auto once = std::move(feed);
                feed = nullptr;
                once(w.input);
            }
            if (engine::EventSystem* es = engine::EventSystem::current()) es->Process();
        };
        world->render = [this](engine::World& w) {
            ui.Render(w, backend->device());
            if (capture) frame = backend->device().ReadPixels();
            backend->device().EndFrame();
        };
        world->sceneBuilder = [](engine::World& w, const std::string& scene) {
            if (scene == "Launch") BuildLaunchScene(w);
        };
        world->LoadScene("Launch");
        ASSERT_TRUE(RunUntil([&] { return world->Find("Login") || LobbyReady(); })) << "no first screen";
        if (engine::SceneObject* login = world->Find("Login")) Tap(login->Find("GuestButton"));
        ASSERT_TRUE(RunUntil([&] { return LobbyReady(); })) << "no lobby";
    }

    bool LobbyReady() {
        engine::SceneObject* lobby = world->Find("Lobby");
        auto* play = lobby ? lobby->Find("PlayButton") : nullptr;
        auto* button = play ? play->GetComponent<engine::Button>() : nullptr;
        return button && button->interactable;
    }

    bool RunUntil(const std::function<bool()>& done, int frames = 4000) {
        for (int i = 0; i < frames && !done(); ++i) Frame();
        return done();
    }
    void Frame() {
        world->Frame();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // A press and a release at the centre of an element, as a finger would.
    void TapAt(engine::Vec2 at) {
        feed = [at](engine::Input& in) { in.PointerDown(at); };
        Frame();
        feed = [at](engine::Input& in) { in.PointerUp(at); };
        Frame();
    }
    void Tap(engine::SceneObject* element) {
        ASSERT_NE(element, nullptr);
        TapAt(client::ScreenCentreOf(*element));
    }
    void TapRound(RoundButton* button) {
        ASSERT_NE(button, nullptr);
        TapAt(WorldToScreen(button->transform().position().xy(), ShottingLine::instance->theUiCamera));
    }
    std::string NoticeTitle() {
        UINoticeTip* tip = UINoticeTip::Instance();
        return tip->go && tip->go->activeSelf() ? tip->tmp_title->text : std::string();
    }
    void Answer(int index) {
        UINoticeTip* tip = UINoticeTip::Instance();
        Tap(&(index == 0 ? tip->btn_one : tip->btn_two)->sceneObject());
    }

    BubbleSystem* board() { return BubbleSystem::instance; }
    bool InPlay() {
        return board() && !board()->isGameOver && GameCountdown::instance && GameCountdown::instance->countdownIsStarted;
    }
    void PlayARound() {
        Tap(world->Find("Lobby")->Find("PlayButton"));
        ASSERT_TRUE(RunUntil([&] { return InPlay(); })) << "the round did not start";
    }
    // The window's close button, as the desktop sends it: the window's close, then the quit.
    void CloseWindow() {
        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&close);
        Terminate();
    }
    // A termination signal, as SDL turns it into an event: the quit alone.
    void Terminate() {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        Frame();
    }

    dev::GameClient Player() {
        dev::GameClient c(port, std::string(GameConst::SERVER_KEY()));
        c.token = engine::Prefs().GetString("user_auth", "");
        return c;
    }
    Json LastRound() {
        Json h = Player().Call("round/history");
        EXPECT_EQ(h["code"], 0) << h.dump();
        return h["data"]["rounds"].empty() ? Json() : h["data"]["rounds"][0];
    }
    std::size_t Queued() {
        std::size_t n = 0;
        if (fs::exists(dir / "persistent/outbox"))
            for (const auto& e : fs::directory_iterator(dir / "persistent/outbox")) n += e.path().extension() == ".json";
        return n;
    }

    test::TempDir dir;
    int port = 0;
    std::unique_ptr<dev::DevServer> server;
    std::unique_ptr<engine::VideoBackend> backend;
    engine::UIRenderer ui;
    std::unique_ptr<engine::World> world;
    std::function<void(engine::Input&)> feed;
    bool capture = false;  // keep each drawn frame in `frame`
    engine::FrameImage frame;
    engine::Folders saved;
    std::string savedCheckPath;
};

TEST_F(RoundTerms, LeavingIsAskedFirstAndTheServerClosesTheRoundAsAbandoned) {
    Launch();
    PlayARound();
    const std::string roundId = LastRound()["round_id"];
    TapRound(board()->pauseGameBtn);
    ASSERT_EQ(NoticeTitle(), "Paused");
    Answer(1);  // "Leave the round"
    ASSERT_EQ(NoticeTitle(), "Leave the round?");
    EXPECT_EQ(UINoticeTip::Instance()->tmp_content->text, "It will not be paid.");
    const float clock = GameCountdown::instance->timeCountdownNum;
    Frames(60);
    EXPECT_EQ(GameCountdown::instance->timeCountdownNum, clock) << "the question stops the clock";
    Answer(0);  // "Stay"
    EXPECT_EQ(NoticeTitle(), "");
    Frames(30);
    EXPECT_TRUE(InPlay());
    EXPECT_LT(GameCountdown::instance->timeCountdownNum, clock) << "staying resumes the round";
    EXPECT_EQ(LastRound()["state"], "open");

    TapRound(board()->pauseGameBtn);
    Answer(1);
    Answer(1);  // "Leave"
    ASSERT_TRUE(RunUntil([&] { return LobbyReady() && Queued() == 0; })) << "the server did not hear of it";
    const Json last = LastRound();
    EXPECT_EQ(last["round_id"], roundId);
    EXPECT_EQ(last["state"], "abandoned") << last.dump();
    EXPECT_EQ(last["closed_by"], "abandon") << last.dump();
}

TEST_F(RoundTerms, ClosingTheWindowMidRoundAsksAndLeavingTellsTheServerBeforeQuitting) {
    Launch();
    CloseWindow();
    EXPECT_TRUE(world->quitRequested()) << "outside a round the window closes at once";

    Launch();
    PlayARound();
    CloseWindow();
    ASSERT_EQ(NoticeTitle(), "Leave the round?");
    EXPECT_FALSE(world->quitRequested());
    Answer(0);  // "Stay"
    Frames(10);
    EXPECT_FALSE(world->quitRequested());
    EXPECT_TRUE(InPlay());

    CloseWindow();
    Answer(1);  // "Leave"
    ASSERT_TRUE(RunUntil([&] { return world->quitRequested(); }, 600));
    EXPECT_EQ(LastRound()["state"], "abandoned");
    EXPECT_EQ(Queued(), 0u);
}

// The system ending the game (a termination signal) has nobody to ask: the round is left at
// once, the server hears of it, and the game quits instead of waiting on a dialog forever.
TEST_F(RoundTerms, TheSystemEndingTheGameMidRoundLeavesItWithoutAskingAndQuits) {
    Launch();
    PlayARound();
    const std::string roundId = LastRound()["round_id"];
    Terminate();
    EXPECT_EQ(NoticeTitle(), "") << "nobody is there to answer";
    ASSERT_TRUE(RunUntil([&] { return world->quitRequested(); }, 600)) << "the game kept running";
    const Json last = LastRound();
    EXPECT_EQ(last["round_id"], roundId);
    EXPECT_EQ(last["state"], "abandoned") << last.dump();
    EXPECT_EQ(Queued(), 0u);
}

TEST_F(RoundTerms, ARoundFinishedWhileTheServerIsAwayIsKeptAndSentAtTheNextStart) {
    server->Stop();
    StartServer(2.0f);  // a short round, which ends by itself
    Launch();
    PlayARound();
    const std::string roundId = LastRound()["round_id"];
    server->Stop();  // the connection goes as the round ends
    ASSERT_TRUE(RunUntil([&] { return NoticeTitle() == "Connection Lost"; })) << "no lost-connection notice";
    EXPECT_EQ(Queued(), 1u) << "the record is on disk before any answer";
    EXPECT_EQ(UINoticeTip::Instance()->tmp_btn_one->text, "Retry");
    EXPECT_EQ(UINoticeTip::Instance()->tmp_btn_two->text, "Back to the lobby");
    Answer(0);  // "Retry", still no server
    ASSERT_TRUE(RunUntil([&] { return NoticeTitle() == "Connection Lost"; }));
    Answer(1);  // "Back to the lobby"
    ASSERT_TRUE(RunUntil([&] { return world->Find("Lobby") != nullptr; }));
    EXPECT_EQ(Queued(), 1u) << "the round stays queued";

    // The game is closed; the server comes back; the next start sends the round.
    world.reset();
    StartServer(2.0f);
    Launch();
    ASSERT_TRUE(RunUntil([&] { return Queued() == 0; })) << "the kept round was not sent";
    const Json last = LastRound();
    EXPECT_EQ(last["round_id"], roundId);
    EXPECT_EQ(last["state"], "done") << last.dump();
    EXPECT_EQ(last["verdict"], "valid") << last.dump();
    // ...and the history screen lists it with its verdict.
    Tap(world->Find("Lobby")->Find("HistoryButton"));
    engine::SceneObject* history = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (history = world->Find("History")) && history->Find("Rows/Row1"); }));
    Frames(5);
    auto* verdict = history->Find("Rows/Row1/Verdict")->GetComponent<engine::Text>();
    EXPECT_EQ(verdict->text, "valid");
    // The row as the player sees it, its Watch button 44 points square at least; the date is
    // the one part that changes from run to run.
    history->Find("Rows/Row1/When")->GetComponent<engine::Text>()->text = "03 Jan 19:00";
    capture = true;
    Frames(2);
    test::ExpectFrameMatchesReference(frame, ZINTRA_GAME_REFERENCE_DIR, "history");
}

// A player without a picture: the avatar is their initials on a colour of their name.
TEST_F(RoundTerms, APlayerWithoutAPictureGetsInitialsOnAColourOfTheirName) {
    Launch();
    // The guest's own picture first, so that nothing arrives after the player below is shown.
    auto* image = world->Find("Lobby")->Find("Avatar")->GetComponent<engine::Image>();
    ASSERT_TRUE(RunUntil([&] { return image->sprite != nullptr; }));
    scripting::LuaEnv* env = LuaManager::Instance()->GetLuaEnv();
    ASSERT_NE(env, nullptr);
    ASSERT_FALSE(env->DoString("require('Game.Lobby').SetPlayer({name = 'Ann Lee', balance = 12, avatar = ''})"));
    auto* initials = world->Find("Lobby")->Find("Avatar/Initials")->GetComponent<engine::Text>();
    EXPECT_EQ(initials->text, "AL");
    EXPECT_EQ(image->sprite, nullptr) << "the guest's picture is not Ann's";
    capture = true;
    Frames(2);
    test::ExpectFrameMatchesReference(frame, ZINTRA_GAME_REFERENCE_DIR, "lobby_initials");
}

}  // namespace
}  // namespace zintra
