/*
 * Plays one scenario through a headless round at a fixed step of 1/fps and reports the outcome as
 * JSON text. The board's callbacks and the input hook feed local variables, which the frame loop
 * and the report then read. Scenario times are measured in frames run by that loop, not in game
 * time. The preference store and the RoundFx record live outside the round, so both are reset
 * before it is built.
 */
#include "tools/sim/round_runner.h"

#include <cmath>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "src/round/board/bubble_system.h"
#include "src/bot/autoplay_bot.h"
#include "src/replay/headless_round.h"
#include "src/round/scene/game_countdown.h"
#include "src/round/scene/round_fx.h"
#include "src/round/scene/round_scene.h"
#include "src/round/scene/round_ui.h"
#include "src/round/scene/score_system.h"
#include "src/round/shooter/shotting_line.h"

namespace zintra::sim {

namespace {
// The frame after which an input at time t is due: the first whole frame count that reaches t.
int64_t DueFrame(double t, int fps) { return static_cast<int64_t>(std::ceil(t * fps - 1e-6)); }
}  // namespace

bool RunScenario(const Scenario& sc, std::string& report, std::string& error, std::string* gameVideo) {
    // Checked before the shared store is replaced, so a rejected scenario leaves that store as it
    // was.
    if (!CheckRoundSeeds(sc, error)) return false;

    // A fresh in-memory store: the report shows this round's record and nothing older.
    engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>());
    RoundFx::ClearRecord();
    HeadlessRound round({.step = 1.0 / sc.fps});
    round.Build(sc.settings, sc.scene);
    engine::World* world = &round.world();
    RoundScene& scene = round.scene();
    BubbleSystem* board = scene.board;

    std::vector<std::string> callbacks;
    bool ended = false;
    int64_t endedFrame = 0;
    // The callbacks are set before Start so that one raised while starting is recorded too.
    board->SetStartGameAction([&] { callbacks.emplace_back("start"); });
    board->SetEndGameAction([&] {
        callbacks.emplace_back("end");
        // A repeated end is still listed in callbacks, but only the first sets the frame behind
        // endedAt.
        if (!ended) endedFrame = world->time.frameCount;
        ended = true;
    });
    board->SetExitGameAction([&] { callbacks.emplace_back("exit"); });
    board->SetPauseGameAction([&] { callbacks.emplace_back("pause"); });
    board->SetHowToPlayAction([&] { callbacks.emplace_back("help"); });

    if (!round.Start(sc, error)) return false;
    bool waitingForIntro = false;
    if (sc.start == Scenario::Start::Play) {
        scene.countdown->BeginCountDown();
    } else if (sc.start == Scenario::Start::Intro) {
        scene.countdown->BeginGameCountdown();
        waitingForIntro = true;
    }

    std::size_t next = 0;
    bool releaseNextFrame = false;
    engine::Vec2 pointer;
    int64_t frames = 0;
    // Captures locals by reference, so the world must not run a frame once this function has
    // returned.
    world->pollInput = [&](engine::World& w) {
        engine::Input& in = w.input;
        // Lifting the pointer before new events are read puts a shot's press and release in
        // separate frames, and lets an Aim due now start a fresh press.
        if (releaseNextFrame) {
            in.PointerUp(pointer);
            releaseNextFrame = false;
        }
        const int64_t elapsed = frames;  // whole frames run before this one
        // At 60 fps an event at t = 0.5 is due once 30 frames have run, so it enters with the
        // 31st. Events are taken in list order: one with a later time holds back those behind it.
        while (next < sc.input.size() && DueFrame(sc.input[next].t, sc.fps) <= elapsed) {
            const ScenarioEvent& e = sc.input[next++];
            switch (e.kind) {
                case ScenarioEvent::Kind::Aim:
                case ScenarioEvent::Kind::Shoot:
                    pointer = scene.AimPointToScreen(e.point);
                    if (in.GetMouseButton(0))
                        in.PointerMove(pointer);
                    else
                        in.PointerDown(pointer);
                    if (e.kind == ScenarioEvent::Kind::Shoot) releaseNextFrame = true;
                    break;
                case ScenarioEvent::Kind::Release:
                    if (in.GetMouseButton(0)) in.PointerUp(pointer);
                    break;
                case ScenarioEvent::Kind::Swap:
                    scene.swapButton->Tap();
                    break;
                case ScenarioEvent::Kind::Land: scene.shooter->FireIntoCell(e.row, e.column); break;
                case ScenarioEvent::Kind::Focus: w.SetFocus(e.focus); break;
                // Frames still count while the time scale is 0, so a later event can fall due and
                // resume the round.
                case ScenarioEvent::Kind::Pause:
                    board->isPauseGame = e.pause;
                    w.time.timeScale = e.pause != 0 ? 0.0f : 1.0f;
                    break;
                case ScenarioEvent::Kind::Back: board->BackGame(); break;
                case ScenarioEvent::Kind::Restart: board->RestartGame(); break;
            }
        }
    };

    if (sc.bot) AutoplayBot::Attach(*world, *sc.bot);

    const int64_t lastFrame = DueFrame(sc.until, sc.fps);
    while (frames < lastFrame && !ended) {
        world->Frame();
        ++frames;
        // The countdown starts between frames, after the first frame that leaves the intro
        // finished.
        if (waitingForIntro && !scene.countdown->IsIntroRunning()) {
            scene.countdown->BeginCountDown();
            waitingForIntro = false;
        }
    }

    const ScoreSystem* score = scene.score;
    nlohmann::ordered_json out;
    // Must be read before the shared store is replaced below.
    const std::string video = engine::Prefs().GetString(GameVideo::kPreferenceKey);
    out["gameVideo"] = video;
    out["score"] = score->score;
    out["gameScore"] = score->gameScore;
    out["timeBonusScore"] = score->timeBonusScore;
    out["clearBoardScore"] = score->clearBoardScore;
    out["allBallLocation"] = board->allBallLocation;
    out["isGameOver"] = board->isGameOver;
    out["isAllCleared"] = board->isAllCleared;
    out["isOutSpace"] = board->isOutSpace;
    out["lifeNum"] = board->lifeNum;
    out["ended"] = ended;
    // Null when the round did not end; an end at frame 90 with 60 fps gives 1.5.
    out["endedAt"] = ended ? nlohmann::ordered_json(static_cast<double>(endedFrame) / sc.fps) : nlohmann::ordered_json();
    out["frames"] = frames;
    out["sounds"] = RoundFx::record().sounds;
    out["vibrations"] = RoundFx::record().vibrations;
    out["callbacks"] = callbacks;
    report = out.dump();
    if (gameVideo) *gameVideo = video;

    // The round closes while its own store is still in place; the blank one then keeps its record
    // from later users of the store.
    round.Close();
    engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>());
    return true;
}

}  // namespace zintra::sim
