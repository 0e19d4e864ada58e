/*
 * Counts the round's time down each frame and turns the remaining float into whole seconds, which
 * drive both the label and the announcements. StartCountDown loads the time, BeginCountDown lets
 * it run, and Update ends the round at zero by scheduling AddTimeScore, which books the bonuses
 * and calls EndGame. Tips, pulses and the intro are coroutines that run beside the clock.
 * jumpCountdownNum remembers the lowest threshold already announced, so each one fires once per
 * loaded time.
 */
#include "src/round/scene/game_countdown.h"

#include <cstring>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "src/round/board/bubble_system.h"
#include "src/round/scene/round_fx.h"
#include "src/round/scene/score_system.h"
#include "src/round/shooter/shotting_line.h"

namespace zintra {

thread_local GameCountdown* GameCountdown::instance = nullptr;

// Negative time shows as zero. For example 599 gives "09:59" and 600 gives "10:00".
std::string FormatClock(int t) {
    if (t < 0) t = 0;
    int m = t / 60, s = t - 60 * m;
    std::string text;
    if (t < 600) text += '0';
    text += std::to_string(m);
    text += ':';
    if (s < 10) text += '0';
    text += std::to_string(s);
    return text;
}

// The settings are taken when the component is created, not at its first frame: a round may be
// set up and started before the first frame has run, and Start must not stop that clock.
void GameCountdown::Awake() {
    instance = this;
    timeCountdownMaxNum = systemAsset.timeCountdownMaxNum;
    countdownIsStarted = false;
}

void GameCountdown::Start() {}

namespace {
// The clock's text is "MM:SS" below 100 minutes: five characters, compared in line on every frame.
bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    return a.size() == 5 ? std::memcmp(a.data(), b.data(), 5) == 0 : a == b;
}
}  // namespace

void GameCountdown::ShowClock(int wholeSeconds) {
    // The cache starts as 0 with the text for 0, so the pair already matches before the first
    // call.
    if (wholeSeconds != clockSeconds_) {
        clockText_ = FormatClock(wholeSeconds);
        clockSeconds_ = wholeSeconds;
    }
    // Compared, not assigned: another writer of the label (or another label) still gets the text.
    if (countdownTimeTxtPro && !SameText(countdownTimeTxtPro->text, clockText_)) countdownTimeTxtPro->text = clockText_;
}

void GameCountdown::Update() {
    if (countdownIsStarted) {
        // Holding stops only the subtraction; the zero check below still runs, so a time set from
        // outside can end the round.
        if (!isClockHeld) timeCountdownNum -= world().time.deltaTime;
        if (timeCountdownNum <= 0.0f) {
            timeCountdownNum = 0.0f;
            // While a shot is under way, reaching zero stops the clock but starts neither the tip
            // nor the delayed end here.
            const bool shotting = round.shooter() && round.shooter()->isShotting;
            if (!shotting) TimeTipJumpAsync(0, TipKind::Time);
            countdownIsStarted = false;
            BubbleSystem* board = round.board();
            if (board && !board->isGameOver && !shotting) {
                // Set at once, not after the two seconds, so the board already counts as over
                // while the tip plays.
                board->isGameOver = true;
                pendingEnd_ = DelayAction(2.0f, [this] { AddTimeScore(); });
            }
        }
        // Also runs on the frame that reached zero, so the label ends on "00:00".
        ShowClock(ClockSecondsFor(timeCountdownNum));
    }
    if (isIntroKeyEnabled && world().input.GetKeyDown(engine::KeyCode::F12)) BeginGameCountdown();
}

void GameCountdown::StartCountDown() {
    timeCountdownNum = timeCountdownMaxNum;
    // Must be reset before ClockSecondsFor is called, or the last round's low value would silence
    // the announcements. Starting at the round length also skips thresholds the round never
    // crosses: a 20-second round announces 10 but not 30.
    jumpCountdownNum = static_cast<int>(timeCountdownNum);
    if (countdownTimeTxtPro) countdownTimeTxtPro->color = countdownTimeColorArray[0];
    ShowClock(ClockSecondsFor(timeCountdownNum));
}

void GameCountdown::BeginGameCountdown() { introHandle = StartTask(StartGameCountdown()); }

bool GameCountdown::IsIntroRunning() const { return world().tasks().IsRunning(introHandle); }

void GameCountdown::BeginCountDown() {
    countdownIsStarted = true;
    BubbleSystem* board = round.board();
    // A pause asked for earlier is carried out once the clock is started, and the request is then
    // used up.
    if (board && board->shouldPauseGame) {
        board->PauseGame();
        board->shouldPauseGame = false;
    }
}

void GameCountdown::StopCountdown() { countdownIsStarted = false; }

std::string GameCountdown::TimeFloatToString(float theTime) { return FormatClock(ClockSecondsFor(theTime)); }

int GameCountdown::ClockSecondsFor(float theTime) {
    // Truncates, so 30.9 already counts as 30 and triggers that announcement.
    const int t = static_cast<int>(theTime);
    if (t <= 30) {
        if (jumpCountdownNum > 30) {
            jumpCountdownNum = 30;
            if (countdownTimeTxtPro) countdownTimeTxtPro->color = countdownTimeColorArray[1];
            TimeTipJumpAsync(30, TipKind::Time);
        }
        // Not an else: a jump from 35 to 3 seconds passes through all three steps in one call,
        // giving both tips and one pulse.
        if (t <= 10 && jumpCountdownNum > 10) {
            jumpCountdownNum = 10;
            RoundFx::StartVibrate(VibrationKind::Long);
            TimeTipJumpAsync(10, TipKind::Time);
        }
        // Strictly less, so each of the last seconds pulses once although this runs every frame.
        if (t <= 5 && t < jumpCountdownNum) {
            jumpCountdownNum = t;
            StartTimeCountdownJump();
        }
    }
    return t;
}

// One point per hundredth of a second left: 12.5 s gives 1250.
int GameCountdown::GetTimeScore() const { return static_cast<int>(timeCountdownNum * 100.0f); }

void GameCountdown::AddTimeScore() {
    ScoreSystem* score = round.score();
    BubbleSystem* board = round.board();
    if (score) {
        // Taken before the bonuses go to AddScore, so gameScore holds the score of play alone.
        score->gameScore = score->score;
        score->timeBonusScore = GetTimeScore();
        score->AddScore(score->timeBonusScore);
        if (board && board->isAllCleared) {
            score->clearBoardScore = CLEAR_BOARD_SCORE;
            score->AddScore(CLEAR_BOARD_SCORE);
        }
    }
    if (board) board->EndGame();
}

void GameCountdown::ShowTimeTip(int timeLeft) { TimeTipJumpAsync(timeLeft, TipKind::Time); }
void GameCountdown::ShowCompleteTip() { TimeTipJumpAsync(0, TipKind::Complete); }

void GameCountdown::ShowOutspaceTip() {
    if (outSpaceLineObj) outSpaceLineObj->SetActive(true);
    TimeTipJumpAsync(0, TipKind::Outspace);
}

void GameCountdown::RestartGame() {
    if (outSpaceLineObj) outSpaceLineObj->SetActive(false);
}

void GameCountdown::CancelPendingEnd() {
    StopTask(pendingEnd_);
    pendingEnd_ = {};
}

void GameCountdown::StartTimeCountdownJump() {
    // Two pulses running together would both write the clock's scale, so the older one is stopped
    // first.
    if (pulseHandle) StopTask(pulseHandle);
    pulseHandle = StartTask(TimeCountdownJump());
}

engine::TaskHandle GameCountdown::DelayAction(float theTime, std::function<void()> action) {
    return StartDelayed(theTime, std::move(action));
}

engine::TaskHandle GameCountdown::TimeTipJumpAsync(int timeLeft, int kind) {
    return StartTask(TimeTipJump(timeLeft, kind));
}

namespace {
void SetScale(engine::SceneObject* o, float s) {
    if (o) o->transform().localScale = {s, s, 1.0f};
}

// One frame of a bounce: `scale` moves by `step` towards `target` and stops on it; true once
// it has arrived.
bool StepScale(float& scale, float target, float step) {
    // Clamps any overshoot: from 0.95 towards 1.0, a step of 0.06 reaches 1.01 and is set to 1.0.
    scale += step;
    if ((step > 0.0f && scale >= target) || (step < 0.0f && scale <= target)) {
        scale = target;
        return true;
    }
    return false;
}
}  // namespace

// Picks the rectangle, sound and hold time for the kind, then shows it, bounces it, holds it and
// hides it. An unknown kind ends before anything is shown. With a null rectangle the task still
// runs its full length, so whoever awaits it keeps the same pace.
engine::Task GameCountdown::TimeTipJump(int timeLeft, int kind) {
    engine::SceneObject* tip = nullptr;
    float hold = 2.0f;
    if (kind == TipKind::Time || (kind >= 3 && kind <= 10)) {
        if (timeLeft == 0) {
            tip = timeOverRect;
            RoundFx::PlaySound("02");
            RoundFx::StartVibrate(VibrationKind::Long);
        } else {
            tip = timeTipRect;
            if (tip)
                if (auto* label = tip->GetComponentInChildren<RoundText>(true))
                    label->text = std::to_string(timeLeft) + "s Left";
        }
    } else if (kind == TipKind::Outspace) {
        tip = outSpaceRect;
        RoundFx::PlaySound("04");
        RoundFx::StartVibrate(VibrationKind::Long);
    } else if (kind == TipKind::Complete) {
        tip = gameCompleteRect;
        RoundFx::PlaySound("03");
        RoundFx::StartVibrate(VibrationKind::Long);
    } else if (kind >= TipKind::CountOne && kind <= TipKind::CountThree) {
        tip = startCountdownRect;
        hold = 0.4f;
        // CountThree is 13, so 13 - 11 + 1 shows "3".
        if (tip)
            if (auto* label = tip->GetComponentInChildren<RoundText>(true)) label->text = std::to_string(kind - TipKind::CountOne + 1);
    } else if (kind == TipKind::Go) {
        tip = startGoRect;
        hold = 0.4f;
    } else {
        co_return;
    }
    if (tip) tip->SetActive(true);
    float scale = 0.85f;
    SetScale(tip, scale);
    // Up, down, settle: 0.06 per frame each way.
    for (float target : {1.15f, 0.95f, 1.0f}) {
        const float step = target > scale ? 0.06f : -0.06f;
        bool arrived = false;
        while (!arrived) {
            co_await engine::NextFrame{};
            arrived = StepScale(scale, target, step);
            SetScale(tip, scale);
        }
    }
    co_await engine::WaitForSeconds{hold};
    if (tip) tip->SetActive(false);
}

engine::Task GameCountdown::TimeCountdownJump() {
    float scale = 1.0f;
    SetScale(countdownTimeRect, scale);
    // Steps are per frame, not per second: about 5 frames up, 7 down and 3 back, 15 in all.
    for (float target : {1.25f, 0.85f, 1.0f}) {
        const float step = target > scale ? 0.06f : -0.06f;
        bool arrived = false;
        while (!arrived) {
            co_await engine::NextFrame{};
            arrived = StepScale(scale, target, step);
            SetScale(countdownTimeRect, scale);
        }
    }
}

engine::Task GameCountdown::StartGameCountdown() {
    co_await engine::WaitForSeconds{0.1f};
    for (int kind : {TipKind::CountThree, TipKind::CountTwo, TipKind::CountOne, TipKind::Go}) {
        engine::TaskHandle tip = TimeTipJumpAsync(0, kind);
        // Waits until each tip is hidden, because the three numbers share one rectangle. The intro
        // does not start the clock; BeginCountDown does.
        co_await tip;
    }
}

}  // namespace zintra
