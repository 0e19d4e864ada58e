/*
 * Plays the game unattended from the lobby through one round and back. A driver component steps
 * through the screens while AutoplayBot plays the round. The driver presses buttons by queuing
 * pointer events, which a wrapper around the world's input polling feeds in one per frame. The
 * round's outcome comes back as messenger events written into the caller's report, and the driver
 * leaves the round once it finds the verdict there.
 */
#include "app/zintra/game_autoplay.h"

#include <cstdio>
#include <deque>
#include <fstream>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_utility.h"
#include "src/board/bubble_system.h"
#include "src/bot/autoplay_bot.h"
#include "src/common/messenger.h"
#include "src/round/game_countdown.h"

namespace zintra::client {

namespace {

constexpr const char* kVerdictEvent = "GameRoundVerdict";
constexpr const char* kSubmittedEvent = "GameRoundSubmitted";

// Frames of patience for the lobby's avatar picture before the lobby is shot without it.
constexpr int kAvatarWaitFrames = 600;
// Frames for a screen to settle (button tints fade) before it is shot.
constexpr int kSettleFrames = 30;

enum class PointerAction { Down, Up, Move };
using PointerQueue = std::deque<std::pair<PointerAction, engine::Vec2>>;

// A state machine that does one step's work per frame. AttachGameAutoplay fills the public fields
// right after creating it; report must be set before the first Update, as the steps use it
// unchecked.
class GameAutoplayDriver : public engine::Component {
public:
    GameAutoplayOptions options;
    GameAutoplayReport* report = nullptr;
    ScreenshotRequest shoot;
    // Owned here and only watched by the input polling, so queued taps end with the driver while
    // the polling itself carries on.
    std::shared_ptr<PointerQueue> taps = std::make_shared<PointerQueue>();

    void Update() override {
        switch (step_) {
        case Step::Lobby: return InLobby();
        case Step::Round: return InRound();
        case Step::Result: return InResult();
        case Step::Back: return BackInLobby();
        }
    }

private:
    enum class Step { Lobby, Round, Result, Back };

    // Null covers a missing screen, child or button as well as a disabled one. Callers read it as
    // "not yet" and look again next frame, which is how the driver waits for screens to load.
    static engine::Button* ReadyButton(engine::SceneObject* screen, const char* name) {
        engine::SceneObject* object = screen ? screen->Find(name) : nullptr;
        auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
        return button && button->interactable ? button : nullptr;
    }

    // A press and a release at the button's centre, in the next two frames.
    void Tap(engine::Button& button) {
        const auto* canvas = button.sceneObject().GetComponentInParent<engine::Canvas>();
        // The canvas may point to a camera that is no longer live; the position is then converted
        // with a null camera instead.
        const engine::Camera* camera = canvas && engine::Camera::IsLive(canvas->worldCamera) ? canvas->worldCamera : nullptr;
        const engine::Vec2 at = engine::UIRectUtility::WorldToScreenPoint(camera, button.sceneObject().transform().position());
        taps->push_back({PointerAction::Down, at});
        taps->push_back({PointerAction::Up, at});
    }

    void Shoot(const char* name) {
        // Without a folder or a callback nothing is saved, but the callers still set their flags,
        // so the steps run in the same order with or without shots.
        if (options.shotsDir.empty() || !shoot) return;
        const auto file = options.shotsDir / (std::string(name) + ".png");
        shoot(file);
        std::printf("screenshot: %s %s\n", name, file.string().c_str());
        std::fflush(stdout);
    }

    void InLobby() {
        engine::SceneObject* lobby = world().Find("Lobby");
        engine::Button* play = ReadyButton(lobby, "PlayButton");
        if (!play) return;
        // Logged in: wait for the avatar so that the lobby is shot as the player sees it.
        engine::SceneObject* avatar = lobby->Find("Avatar");
        auto* image = avatar ? avatar->GetComponent<engine::Image>() : nullptr;
        // Only an avatar image without a sprite holds the lobby up. The count reaches 600 on the
        // 600th such frame, so 599 frames are waited out and then the lobby is shot as it is.
        if (image && !image->sprite && ++lobbyFrames_ < kAvatarWaitFrames) return;
        if (!shotLobby_) {
            Shoot("lobby");
            shotLobby_ = true;
            return;  // the shot is of the next frame; tap after it
        }
        Tap(*play);
        // Changing step together with the tap keeps it to a single press, even if the lobby stays
        // up for some frames.
        step_ = Step::Round;
    }

    void InRound() {
        GameCountdown* countdown = GameCountdown::instance;
        BubbleSystem* board = BubbleSystem::instance;
        // Both instances may be null before the round exists. The time gone is the maximum less
        // the current number: 60 and 50 give 10, which is compared with roundShotAfter. A round
        // that ends sooner goes on without this shot.
        if (!shotRound_ && countdown && board && countdown->countdownIsStarted &&
            countdown->timeCountdownMaxNum - countdown->timeCountdownNum >= options.roundShotAfter) {
            Shoot("round");
            shotRound_ = true;
        }
        if (!report->verdictLine.empty()) {
            step_ = Step::Result;
            waitFrames_ = kSettleFrames;
            // Off every button, so that no hover tint depends on where the bot's last shot was.
            taps->push_back({PointerAction::Move, {0.0f, 0.0f}});
        }
    }

    void InResult() {
        // Set to 30, this returns on 30 calls and lets the 31st through to take the shot; the
        // counter is then below zero and no longer delays the search for the back button.
        if (waitFrames_-- > 0) return;
        if (!shotResult_) {
            Shoot("result");
            shotResult_ = true;
            return;
        }
        engine::Button* back = ReadyButton(world().Find("Result"), "BackButton");
        if (!back) return;
        Tap(*back);
        step_ = Step::Back;
    }

    void BackInLobby() {
        if (!ReadyButton(world().Find("Lobby"), "PlayButton")) return;
        // Set before quitting, because the summary in main takes an unfinished report as a failed
        // run.
        report->finished = true;
        world().Quit();
    }

    Step step_ = Step::Lobby;
    int lobbyFrames_ = 0, waitFrames_ = 0;
    bool shotLobby_ = false, shotRound_ = false, shotResult_ = false;
};

}  // namespace

// The listeners and the driver keep a reference to report, so it must outlive them. Each call
// wraps the input polling again and adds more listeners, so call it once per world.
void AttachGameAutoplay(engine::World& world, const GameAutoplayOptions& options, GameAutoplayReport& report,
                        ScreenshotRequest shoot) {
    AutoplayBot::Attach(world, {options.botSeed});
    engine::SceneObject* object = world.CreateObject("GameAutoplay");
    // The driver's step has to carry over from the lobby's scene to the round's and back.
    object->SetSurvivesSceneChange(true);
    auto* driver = object->AddComponent<GameAutoplayDriver>();
    driver->options = options;
    driver->report = &report;
    driver->shoot = std::move(shoot);

    std::weak_ptr<PointerQueue> taps = driver->taps;
    // Takes over the polling that is already installed, so that must be set first; assigning
    // pollInput afterwards would drop the taps.
    auto previous = std::move(world.pollInput);
    // The tap goes in before the event system processes the frame's input (the previous
    // polling ends with it), so that buttons hear it in the same frame.
    world.pollInput = [previous = std::move(previous), taps](engine::World& w) {
        // One entry per frame keeps a press and its release in separate frames.
        auto q = taps.lock();
        if (q && !q->empty()) {
            const auto [action, at] = q->front();
            q->pop_front();
            switch (action) {
            case PointerAction::Down: w.input.PointerDown(at); break;
            case PointerAction::Up: w.input.PointerUp(at); break;
            case PointerAction::Move: w.input.PointerMove(at); break;
            }
        }
        if (previous) previous(w);
    };

    Messenger::AddListener<std::string>(kVerdictEvent, [&report](const std::string& line) {
        report.verdictLine = line;
        engine::LogInfo("zintra: " + line);
    });
    const std::filesystem::path submittedFile = options.shotsDir.empty() ? std::filesystem::path() : options.shotsDir / "submitted.json";
    // The path is captured by value because the listener outlasts this call; an empty one means
    // the report alone gets the text. A later submission replaces the earlier file.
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
