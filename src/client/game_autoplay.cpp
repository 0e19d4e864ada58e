#include "src/client/game_autoplay.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "src/client/dev/input_feed.h"
#include "src/client/screen_point.h"
#include "src/round/board/bubble_system.h"
#include "src/bot/autoplay_bot.h"
#include "src/common/messenger.h"
#include "src/round/scene/game_countdown.h"
#include "src/round/scene/round_ui.h"
#include "src/viewer/replay_host.h"
#include "src/viewer/replay_overlay.h"
#include "src/viewer/replay_playback.h"
#include "src/viewer/replay_view.h"

namespace zintra::client {

namespace {

constexpr const char* kVerdictEvent = "GameRoundVerdict";
constexpr const char* kSubmittedEvent = "GameRoundSubmitted";

// Patience for the lobby's avatar picture before the lobby is shot without it. Wall-clock time:
// the picture comes over HTTP at the machine's pace while a headless run steps frames as fast
// as it can, so a count of frames would give up early on a busy machine.
constexpr std::chrono::seconds kAvatarWait{20};
// Frames for a screen to settle (button tints fade) before it is shot.
constexpr int kSettleFrames = 30;

// Frames for the exit notice to come up after the back key, and to go after its "Cancel".
constexpr int kNoticeFrames = 120;
constexpr int kBackKey = 27;  // the back key, as the script host hears it

class GameAutoplayDriver : public engine::Component {
public:
    GameAutoplayOptions options;
    GameAutoplayReport* report = nullptr;
    ScreenshotRequest shoot;
    dev::InputFeed input;

    void Update() override {
        switch (step_) {
        case Step::Login: return AtLogin();
        case Step::Lobby: return InLobby();
        case Step::Round: return InRound();
        case Step::Result: return InResult();
        case Step::Back: return BackInLobby();
        case Step::History: return InHistory();
        case Step::Watching: return Watching();
        case Step::HistoryAgain: return BackInHistory();
        case Step::Done: return BackFromHistory();
        }
    }

private:
    enum class Step { Login, Lobby, Round, Result, Back, History, Watching, HistoryAgain, Done };

    // The named button of a screen that is up, when it takes taps.
    static engine::Button* ReadyButton(engine::SceneObject* screen, const char* name) {
        engine::SceneObject* object = screen ? screen->Find(name) : nullptr;
        if (!object || !object->activeInHierarchy()) return nullptr;
        auto* button = object->GetComponent<engine::Button>();
        return button && button->interactable ? button : nullptr;
    }

    static std::string TextOf(engine::SceneObject* screen, const char* path) {
        engine::SceneObject* object = screen ? screen->Find(path) : nullptr;
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : std::string();
    }

    // A press and a release at the button's centre, in the next two frames.
    void Tap(engine::Button& button) { input.Tap(ScreenCentreOf(button.sceneObject())); }
    // A button of the replay viewer, which draws through the round's own camera.
    void Tap(const RoundButton& button, const ReplayView& view) {
        input.Tap(WorldToScreen(button.transform().position().xy(), view.playback->scene().camera));
    }

    void Shoot(const char* name) {
        if (options.shotsDir.empty() || !shoot) return;
        const auto file = options.shotsDir / (std::string(name) + ".png");
        shoot(file);
        std::printf("screenshot: %s %s\n", name, file.string().c_str());
        std::fflush(stdout);
    }

    // The back key on a screen that is up: the exit notice must come up over it, and its first
    // button ("Cancel") must take it away again, leaving the screen as it was. False while the
    // check runs; true once it is over for this screen (a notice that does not come, or does
    // not go, is left out of the report's list).
    bool ExitNoticeChecked(const char* screen) {
        if (exitChecked_.count(screen)) return true;
        engine::SceneObject* notice = world().Find("UINoticeTip");
        const auto finish = [&](bool answered) {
            exitChecked_.insert(screen);
            if (answered) report->exitNoticeScreens.emplace_back(screen);
            else engine::LogError(std::string("zintra: the exit notice did not come and go on ") + screen);
            exitPhase_ = ExitPhase::Idle;
            return true;
        };
        switch (exitPhase_) {
        case ExitPhase::Idle:
            if (notice) return true;  // some other notice is up: not this check's to answer
            input.Key(kBackKey);
            exitPhase_ = ExitPhase::Asked;
            exitFrames_ = 0;
            return false;
        case ExitPhase::Asked:
            if (engine::Button* cancel = ReadyButton(notice, "content/btn_one")) {
                Tap(*cancel);
                exitPhase_ = ExitPhase::Answered;
                exitFrames_ = 0;
            } else if (++exitFrames_ > kNoticeFrames) {
                return finish(false);
            }
            return false;
        case ExitPhase::Answered:
            if (!notice) return finish(true);
            if (++exitFrames_ > kNoticeFrames) return finish(false);
            return false;
        }
        return true;
    }

    // A new device is welcomed first; one that logged in before goes straight to the lobby.
    void AtLogin() {
        if (engine::Button* guest = ReadyButton(world().Find("Login"), "GuestButton")) {
            if (!ExitNoticeChecked("login")) return;
            Tap(*guest);
            step_ = Step::Lobby;
            return;
        }
        if (ReadyButton(world().Find("Lobby"), "PlayButton")) step_ = Step::Lobby;
    }

    void InLobby() {
        engine::SceneObject* lobby = world().Find("Lobby");
        engine::Button* play = ReadyButton(lobby, "PlayButton");
        if (!play) return;
        if (lobbySince_ == std::chrono::steady_clock::time_point{} && options.started != std::chrono::steady_clock::time_point{}) {
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - options.started).count();
            std::printf("lobby: takes taps at frame %lld, %.1f ms after start\n", static_cast<long long>(world().time.frameCount), ms);
            std::fflush(stdout);
        }
        // Logged in: wait for the avatar so that the lobby is shot as the player sees it.
        engine::SceneObject* avatar = lobby->Find("Avatar");
        auto* image = avatar ? avatar->GetComponent<engine::Image>() : nullptr;
        if (lobbySince_ == std::chrono::steady_clock::time_point{}) lobbySince_ = std::chrono::steady_clock::now();
        if (image && !image->sprite) {
            if (std::chrono::steady_clock::now() - lobbySince_ < kAvatarWait) return;
            if (!avatarMissed_) std::printf("lobby: no avatar after %lld s\n", static_cast<long long>(kAvatarWait.count()));
            avatarMissed_ = true;
        }
        if (!ExitNoticeChecked("lobby")) return;
        if (!shotLobby_) {
            Shoot("lobby");
            shotLobby_ = true;
            return;  // the shot is of the next frame; tap after it
        }
        Tap(*play);
        step_ = Step::Round;
    }

    void InRound() {
        GameCountdown* countdown = GameCountdown::instance;
        BubbleSystem* board = BubbleSystem::instance;
        // During the intro, before the bot takes the pointer.
        if (countdown && board && countdown->IsIntroRunning() && !ExitNoticeChecked("round")) return;
        if (!shotRound_ && countdown && board && countdown->countdownIsStarted &&
            countdown->timeCountdownMaxNum - countdown->timeCountdownNum >= options.roundShotAfter) {
            Shoot("round");
            shotRound_ = true;
        }
        if (!report->verdictLine.empty()) {
            step_ = Step::Result;
            waitFrames_ = kSettleFrames;
            // Off every button, so that no hover tint depends on where the bot's last shot was.
            input.Move({0.0f, 0.0f});
        }
    }

    void InResult() {
        if (waitFrames_-- > 0) return;
        if (!shotResult_) {
            Shoot("result");
            shotResult_ = true;
            return;
        }
        engine::Button* back = ReadyButton(world().Find("Result"), "BackButton");
        if (!back || !ExitNoticeChecked("result")) return;
        Tap(*back);
        step_ = Step::Back;
    }

    // Back in the lobby: the history must list the round just played.
    void BackInLobby() {
        engine::Button* history = ReadyButton(world().Find("Lobby"), "HistoryButton");
        if (!history || !ReadyButton(world().Find("Lobby"), "PlayButton")) return;
        Tap(*history);
        step_ = Step::History;
        waitFrames_ = kSettleFrames;
    }

    void InHistory() {
        engine::SceneObject* screen = world().Find("History");
        if (!ReadyButton(screen, "BackButton") || !screen->Find("Rows/Row1")) return;
        if (waitFrames_-- > 0) return;
        if (!ExitNoticeChecked("history")) return;
        if (!shotHistory_) {
            int rows = 0;
            while (screen->Find("Rows/Row" + std::to_string(rows + 1))) ++rows;
            report->historyLine = "history: " + std::to_string(rows) + " rounds, newest " + TextOf(screen, "Rows/Row1/Verdict");
            std::printf("%s\n", report->historyLine.c_str());
            Shoot("history");
            shotHistory_ = true;
            return;
        }
        engine::Button* watch = ReadyButton(screen, "Rows/Row1/WatchButton");
        if (!watch) {
            engine::LogError("zintra: the history's newest round has no Watch button");
            return;
        }
        Tap(*watch);
        step_ = Step::Watching;
        waitFrames_ = -1;
    }

    // The round just played in the replay viewer, taken to its last shot through the timeline.
    void Watching() {
        ReplayView* view = ReplayHost::view();
        if (!view) return;
        ReplayPlayback& playback = *view->playback;
        const std::size_t shots = playback.record().actions.size();
        if (waitFrames_ < 0) {
            if (shots > 0) Tap(*view->overlay->shotMarkButtons.back(), *view);
            waitFrames_ = kSettleFrames;
            return;
        }
        if (playback.shotsDone() < shots || waitFrames_-- > 0) return;
        if (!shotWatch_) {
            report->watchLine = "watch: " + view->overlay->statusText->text + "; " + view->overlay->verdictText->text;
            std::printf("%s\n", report->watchLine.c_str());
            Shoot("watch");
            shotWatch_ = true;
            return;
        }
        Tap(*view->overlay->backButton, *view);
        step_ = Step::HistoryAgain;
    }

    // The viewer's Back leads to the history again, and its Back to the lobby.
    void BackInHistory() {
        if (ReplayHost::IsOpen()) return;
        engine::SceneObject* screen = world().Find("History");
        engine::Button* back = ReadyButton(screen, "BackButton");
        if (!back || !screen->Find("Rows/Row1")) return;
        Tap(*back);
        step_ = Step::Done;
    }

    void BackFromHistory() {
        if (!ReadyButton(world().Find("Lobby"), "PlayButton")) return;
        std::string screens;
        for (const std::string& s : report->exitNoticeScreens) screens += " " + s;
        std::printf("exit notice answered on:%s\n", screens.c_str());
        report->finished = true;
        world().Quit();
    }

    enum class ExitPhase { Idle, Asked, Answered };

    Step step_ = Step::Login;
    ExitPhase exitPhase_ = ExitPhase::Idle;
    std::set<std::string> exitChecked_;
    int exitFrames_ = 0;
    std::chrono::steady_clock::time_point lobbySince_{};
    int waitFrames_ = 0;
    bool avatarMissed_ = false, shotLobby_ = false, shotRound_ = false, shotResult_ = false, shotHistory_ = false,
         shotWatch_ = false;
};

}  // namespace

void AttachGameAutoplay(engine::World& world, const GameAutoplayOptions& options, GameAutoplayReport& report,
                        ScreenshotRequest shoot) {
    AutoplayBot::Attach(world, {options.botSeed});
    engine::SceneObject* object = world.CreateObject("GameAutoplay");
    object->SetSurvivesSceneChange(true);
    auto* driver = object->AddComponent<GameAutoplayDriver>();
    driver->options = options;
    driver->report = &report;
    driver->shoot = std::move(shoot);

    driver->input.HookInto(world);

    Messenger::AddListener<std::string>(kVerdictEvent, [&report](const std::string& line) {
        report.verdictLine = line;
        engine::LogInfo("zintra: " + line);
    });
    const std::filesystem::path submittedFile = options.shotsDir.empty() ? std::filesystem::path() : options.shotsDir / "submitted.json";
    Messenger::AddListener<std::string>(kSubmittedEvent, [&report, submittedFile](const std::string& json) {
        report.submitted = json;
        if (submittedFile.empty()) return;
        std::ofstream out(submittedFile, std::ios::binary | std::ios::trunc);
        out << json;
        if (!out) engine::LogError("zintra: cannot write " + submittedFile.string());
    });
    Messenger::MarkAsPermanent(kVerdictEvent);
    Messenger::MarkAsPermanent(kSubmittedEvent);
}

}  // namespace zintra::client
