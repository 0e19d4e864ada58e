#include "src/viewer/replay_playback.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "src/round/board/bubble_system.h"
#include "src/replay/aim_search.h"
#include "src/replay/headless_round.h"
#include "src/replay/replay_clock.h"
#include "src/round/scene/game_countdown.h"
#include "src/round/scene/round_fx.h"
#include "src/round/scene/score_system.h"
#include "src/round/shooter/change_shot_btn.h"
#include "src/round/shooter/shooter_geometry.h"
#include "src/round/shooter/shotting_line.h"

namespace zintra {

namespace {
// Seeking runs frames of this many seconds: every wait of the round (chain waves, the shake, the
// slot animations, the 2.83 s fall) ends within one of them.
constexpr double kSeekStep = 3.0;
// A shot that has not resolved after this many long frames never will.
constexpr int kMaxSeekFramesPerShot = 2000;
// The aim search may spend this many traces on one shot before it lands without a flight.
constexpr int kAimTraces = 4096;
// Cells marked beside an unreachable one.
constexpr std::size_t kReachableMarks = 3;
// The most a shot's end is pulled back from the traced path where it stops against a bubble or
// short of a wall.
constexpr double kLandingPullBack = 150.0;
}  // namespace

ReplayPlayback* ReplayPlayback::Attach(engine::World& world, const ReplayRecord& record,
                                       std::vector<ShotVerdict> verdicts,
                                       std::function<std::unique_ptr<engine::Clock>()> makeClock) {
    // The viewer must not replace the player's own stored record or best score, and its clock
    // stands where the record's frames put it.
    RoundScene scene = BuildHeadlessScene(world, record.setup.settings, record.setup.scene,
                                          {.storesRecord = false, .holdsClock = true});
    BubbleSystem* board = scene.board;
    // The viewer has its own controls; the round's pause and help buttons would fight them, and
    // a press on the swap button would change the round being shown.
    scene.pauseButton->sceneObject().SetActive(false);
    scene.howToPlayButton->sceneObject().SetActive(false);
    scene.swapButton->interactable = false;

    auto* playback = scene.root->AddComponent<ReplayPlayback>();
    playback->record_ = record;
    verdicts.resize(record.actions.size());
    playback->verdicts_ = std::move(verdicts);
    playback->stopShot_ = FirstStop(playback->verdicts_);
    playback->makeClock_ = std::move(makeClock);
    playback->scene_ = scene;
    playback->roundFrames_ = RoundFrames(scene.countdown->timeCountdownMaxNum);
    board->SetEndGameAction([playback] { playback->ended_ = true; });
    // Focus lost while the round runs.
    board->SetPauseGameAction([playback] { playback->SetPaused(true); });

    playback->BeginFast();
    playback->Restart();
    playback->EndFast();
    return playback;
}

std::optional<int> ReplayPlayback::computedPoints(std::size_t i) const {
    return i < computed_.size() ? computed_[i] : std::nullopt;
}

std::size_t ReplayPlayback::Limit() const {
    const std::size_t n = record_.actions.size();
    return stopShot_ < n && verdicts_[stopShot_].check == ShotCheck::Rejected ? stopShot_ : n;
}

bool ReplayPlayback::ShooterReady() const { return zintra::ShooterReady(scene_); }

bool ReplayPlayback::NeedsSwap(std::size_t i) const {
    const BubbleSystem* board = scene_.board;
    const int b = record_.actions[i].bullet;
    return b != board->bulletIndex_1 % 10000 && b == board->bulletIndex_2 % 10000;
}

void ReplayPlayback::StartSwap() {
    RoundButton* swap = scene_.swapButton;
    swap->interactable = true;
    swap->Tap();
    swap->interactable = false;
}

void ReplayPlayback::PlanAim(std::size_t i) {
    if (plannedShot_ == i) return;
    plannedShot_ = i;
    aimFound_ = false;
    leadFrames_ = 0.0;
    const ReplayAction& a = record_.actions[i];
    ShottingLine* shooter = scene_.shooter;
    const int row = a.cell / BubbleSystem::kColumnCount, column = a.cell % BubbleSystem::kColumnCount;
    if (a.cell < 0 || !scene_.board->InGrid(row, column)) return;
    const AimSearchResult found = FindAimInto(*shooter, row, column, kAimTraces);
    if (!found.found || !shooter->TraceAim(found.aim)) return;
    aimFound_ = true;
    aim_ = found.aim;
    // The flight never ends sooner than its path, less the pull-back at the landing, allows;
    // a frame less absorbs rounding.
    const double length = TracedLineLength(*shooter);
    leadFrames_ = std::max(0.0, (length - kLandingPullBack) / kShotSpeed * 60.0 - 1.0);
    shooter->HideShotLine();
}

bool ReplayPlayback::FireShot(std::size_t i, bool fly) {
    const ReplayAction& a = record_.actions[i];
    BubbleSystem* board = scene_.board;
    ShottingLine* shooter = scene_.shooter;
    GameCountdown* clock = scene_.countdown;
    const float length = clock->timeCountdownMaxNum;
    const int row = a.cell / BubbleSystem::kColumnCount, column = a.cell % BubbleSystem::kColumnCount;
    if (a.cell < 0 || !board->InGrid(row, column)) return false;

    // The clock as it stood when the shot resolved; for the last shot also as the record's time
    // left says. A shot resolved at the very end saw the time run out in flight.
    const bool timeUp = a.elapsedFrames >= roundFrames_;
    ClockSpan at = ClockForElapsed(a.elapsedFrames, length);
    if (i + 1 == record_.actions.size()) {
        const ClockSpan both = at.Intersect(ClockForRemain(record_.remainFrames, length));
        if (!both.empty) at = both;
    }
    if (!timeUp && at.empty) return false;
    pinnedClock_ = timeUp ? 0.0f : Middle(at);
    // Aiming needs time left; a shot at the very end is fired just before it runs out.
    if (timeUp) clock->timeCountdownNum = std::max(clock->timeCountdownNum, 1.0f / 240.0f);

    // Aiming is locked against the viewer's pointer; open it for this one shot.
    board->isHowToPlay = false;
    bool flies = false;
    if (fly) {
        PlanAim(i);
        if (aimFound_ && shooter->TraceAim(aim_) && shooter->finalShotLocation[0] == row &&
            shooter->finalShotLocation[1] == column) {
            shooter->Fire();
            flies = shooter->isShotting;
        }
    }
    const bool fired = flies || shooter->FireIntoCell(row, column);
    board->isHowToPlay = true;
    plannedShot_.reset();
    if (!fired) return false;
    inFlight_ = true;
    timeUpInFlight_ = timeUp;
    // Without a flight the shot may resolve in this very frame: the clock stands at its frame now.
    if (!flies) playFrames_ = std::max(playFrames_, static_cast<double>(a.elapsedFrames));
    WriteClock();
    return true;
}

void ReplayPlayback::NoteResolved() {
    const auto& actions = scene_.board->gameVideo.actions;
    if (!inFlight_ || actions.size() <= shotsDone_ || shotsDone_ >= computed_.size()) return;
    computed_[shotsDone_] = actions[shotsDone_][3];
    playFrames_ = std::max(playFrames_, static_cast<double>(record_.actions[shotsDone_].elapsedFrames));
    ++shotsDone_;
    inFlight_ = timeUpInFlight_ = false;
}

void ReplayPlayback::Restart() {
    BubbleSystem* board = scene_.board;
    GameCountdown* clock = scene_.countdown;
    clock->CancelPendingEnd();
    if (scene_.shooter->isShotting) scene_.shooter->CancelShot();
    board->RestartGame();
    const RoundSetup& s = record_.setup;
    if (!board->StartGame(s.stage, s.prepare, s.bullet, s.colors))
        engine::LogError("replay: the round could not start from its seeds");
    // Locks the round's own pointer aiming; shots are fired by the playback only.
    board->isHowToPlay = true;
    clock->BeginCountDown();
    shotsDone_ = 0;
    computed_.assign(record_.actions.size(), std::nullopt);
    playFrames_ = 0.0;
    inFlight_ = timeUpInFlight_ = passStop_ = atStop_ = ended_ = false;
    plannedShot_.reset();
    markedCell_ = -1;
    reachableCells_.clear();
    WriteClock();
    // One frame of play before the first shot, as a player has.
    world().Frame();
}

void ReplayPlayback::ArriveAtStop() {
    atStop_ = true;
    paused_ = true;
    playFrames_ = record_.actions[stopShot_].elapsedFrames;
    const int cell = record_.actions[stopShot_].cell;
    markedCell_ = cell >= 0 && cell < scene_.board->maxRowCount * BubbleSystem::kColumnCount ? cell : -1;
    reachableCells_.clear();
    if (markedCell_ >= 0 && verdicts_[stopShot_].check == ShotCheck::Unreachable)
        reachableCells_ = NearestReachableCells(*scene_.shooter, markedCell_, kReachableMarks);
    scene_.shooter->HideShotLine();
    ApplyTimeScale();
}

void ReplayPlayback::WriteClock() {
    GameCountdown* clock = scene_.countdown;
    if (!clock->countdownIsStarted) return;
    const float running = clock->timeCountdownMaxNum - static_cast<float>(playFrames_ / 60.0);
    if (inFlight_) {
        // Running with the playback until the shot's frame, then standing exactly as it
        // resolved until it has (the bursts after the landing), then on with the playback
        // again. A shot at the very end flies with the time run out.
        const bool atFrame = playFrames_ >= record_.actions[shotsDone_].elapsedFrames;
        clock->timeCountdownNum = timeUpInFlight_ ? 0.0f : atFrame ? pinnedClock_ : std::max(running, pinnedClock_);
        return;
    }
    // A shot still to come always finds time left to be fired in.
    float left = running;
    if (shotsDone_ < record_.actions.size()) left = std::max(left, 1.0f / 240.0f);
    clock->timeCountdownNum = std::max(left, 0.0f);
}

void ReplayPlayback::ApplyTimeScale() {
    if (!fast_) world().time.timeScale = paused_ || atStop_ ? 0.0f : speed();
}

void ReplayPlayback::Update() {
    if (fast_) return;
    NoteResolved();
    ApplyTimeScale();
    if (ended_) return;
    if (!paused_ && !atStop_) playFrames_ += static_cast<double>(world().time.deltaTime) * 60.0;
    // The playback clock never runs past a shot that has not been fired: it waits there.
    const std::size_t n = record_.actions.size();
    const std::size_t unfired = shotsDone_ + (inFlight_ ? 1 : 0);
    if (unfired < n) playFrames_ = std::min(playFrames_, static_cast<double>(record_.actions[unfired].elapsedFrames));
    const std::size_t next = shotsDone_;
    if (!inFlight_ && next < n) {
        const double due = record_.actions[next].elapsedFrames;
        if (next == stopShot_ && !passStop_) {
            if (playFrames_ >= due && !atStop_) ArriveAtStop();
        } else if (ShooterReady() && !scene_.board->isGameOver && !atStop_) {
            if (NeedsSwap(next)) {
                StartSwap();
            } else {
                PlanAim(next);
                if (playFrames_ >= due - leadFrames_ && !FireShot(next, true)) {
                    engine::LogError("replay: shot " + std::to_string(next) + " could not be fired");
                    stopShot_ = next;
                    verdicts_[next] = {ShotCheck::Rejected, "the shot could not be fired"};
                    ArriveAtStop();
                }
            }
        }
    }
    WriteClock();
}

void ReplayPlayback::SetPaused(bool paused) {
    if (!paused && atStop_) {
        // Play on past a flagged shot; a rejected one ends the playback.
        if (verdicts_[stopShot_].check == ShotCheck::Rejected) return;
        atStop_ = false;
        passStop_ = true;
        markedCell_ = -1;
        reachableCells_.clear();
    }
    paused_ = paused;
    ApplyTimeScale();
}

void ReplayPlayback::SetSpeedIndex(int index) {
    speedIndex_ = std::clamp(index, 0, static_cast<int>(std::size(kReplaySpeeds)) - 1);
    ApplyTimeScale();
}

void ReplayPlayback::Faster() {
    speedIndex_ = std::min<int>(speedIndex_ + 1, static_cast<int>(std::size(kReplaySpeeds)) - 1);
    ApplyTimeScale();
}

void ReplayPlayback::Slower() {
    speedIndex_ = std::max(speedIndex_ - 1, 0);
    ApplyTimeScale();
}

void ReplayPlayback::RequestSeek(std::size_t shots) { pendingSeek_ = shots; }

void ReplayPlayback::RequestStep(int delta) {
    // Counted from the shots resolved so far: from a shot in flight, "next" is the end of that
    // shot and "previous" the board before the last resolved one.
    const std::size_t base = pendingSeek_ ? *pendingSeek_ : shotsDone_;
    if (delta >= 0) pendingSeek_ = base + static_cast<std::size_t>(delta);
    else pendingSeek_ = base > static_cast<std::size_t>(-delta) ? base - static_cast<std::size_t>(-delta) : 0;
}

bool ReplayPlayback::ApplyPending() {
    if (!pendingSeek_) return false;
    const std::size_t shots = *pendingSeek_;
    pendingSeek_.reset();
    SeekTo(shots);
    return true;
}

void ReplayPlayback::SeekTo(std::size_t shots) {
    shots = std::min(shots, Limit());
    BeginFast();
    BubbleSystem* board = scene_.board;
    const auto settled = [this] {
        NoteResolved();
        return !inFlight_ && ShooterReady();
    };
    FastFrames(settled, kMaxSeekFramesPerShot);
    if (shots < shotsDone_) Restart();
    while (shotsDone_ < shots && !board->isGameOver) {
        const std::size_t i = shotsDone_;
        if (NeedsSwap(i)) {
            StartSwap();
            FastFrames([this] { return ShooterReady(); }, kMaxSeekFramesPerShot);
        }
        playFrames_ = record_.actions[i].elapsedFrames;
        if (!FireShot(i, false)) break;
        FastFrames(settled, kMaxSeekFramesPerShot);
        if (inFlight_) break;
    }
    atStop_ = false;
    plannedShot_.reset();
    markedCell_ = -1;
    reachableCells_.clear();
    passStop_ = shotsDone_ > stopShot_;
    playFrames_ = shotsDone_ > 0 ? record_.actions[shotsDone_ - 1].elapsedFrames : 0.0;
    paused_ = true;
    WriteClock();
    EndFast();
    if (shotsDone_ == stopShot_ && stopShot_ < record_.actions.size()) ArriveAtStop();
}

void ReplayPlayback::BeginFast() {
    if (fast_) return;
    engine::World& w = world();
    savedRender_ = std::move(w.render);
    w.render = nullptr;
    savedInput_ = std::move(w.pollInput);
    w.pollInput = nullptr;
    w.SetClock(std::make_unique<engine::FixedStepClock>(kSeekStep));
    w.time.timeScale = 1.0f;
    savedFixedDelta_ = w.time.fixedDeltaTime;
    // Nothing of the round runs on physics steps; a long frame would otherwise run eight.
    w.time.fixedDeltaTime = 0.0f;
    RoundFx::SetMuted(true);
    fast_ = true;
}

void ReplayPlayback::EndFast() {
    if (!fast_) return;
    engine::World& w = world();
    w.render = std::move(savedRender_);
    w.pollInput = std::move(savedInput_);
    w.SetClock(makeClock_ ? makeClock_() : std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
    w.time.fixedDeltaTime = savedFixedDelta_;
    RoundFx::SetMuted(false);
    fast_ = false;
    ApplyTimeScale();
}

void ReplayPlayback::FastFrames(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) world().Frame();
}

}  // namespace zintra
