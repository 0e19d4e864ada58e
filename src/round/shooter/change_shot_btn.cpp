/*
 * Turns the two shooter slots around each other, on a player's swap or after a shot. Each turn is
 * a task that advances an angle to pi with game time, puts the slots back in their resting state,
 * runs the caller's action and then releases isChangingBubble. A player's swap must pass the press
 * and TakesSwap checks first, while the turn after a shot starts without them.
 */
#include "src/round/shooter/change_shot_btn.h"

#include <cmath>
#include <numbers>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "src/round/board/bubble_system.h"
#include "src/round/scene/game_countdown.h"
#include "src/round/scene/round_fx.h"
#include "src/round/scene/round_ui.h"

namespace zintra {

thread_local ChangeShotBtn* ChangeShotBtn::instance = nullptr;
thread_local bool ChangeShotBtn::isPointerDown = false;
thread_local bool ChangeShotBtn::isChangingBubble = false;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

void Place(engine::SceneObject* rect, engine::Vec2 pos, float scale) {
    if (!rect) return;
    rect->transform().SetAnchoredPosition(pos);
    rect->transform().localScale = {scale, scale, 1.0f};
}
void Scale(engine::SceneObject* rect, float scale) {
    if (rect) rect->transform().localScale = {scale, scale, 1.0f};
}

// A turn's angle, 10 radians a second of game time, done at half a turn.
struct TurnAngle {
    const engine::Time* time;
    float a = 0.0f;
    // At a deltaTime of 0.02 each step adds 0.2, so the 16th step reaches 3.2 and passes pi.
    void Advance() { a += 10.0f * time->deltaTime; }
    // The negated less-than also counts a NaN angle as done, so the turn still ends.
    bool Done() const { return !(a < kPi); }
    // A frame of a turn nothing shows: done, or one more advance.
    bool Step() {
        // Tests before advancing, in the same order as the visible loops, so a hidden turn takes
        // the same angle steps.
        if (Done()) return true;
        Advance();
        return false;
    }
};
}  // namespace

void ChangeShotBtn::Awake() {
    instance = this;
    // A new round scene starts with both locks open.
    isPointerDown = false;
    // The flags are static and outlive a scene: a turn cut off with the old one would otherwise
    // leave swaps blocked.
    isChangingBubble = false;
    if (auto* button = GetComponent<RoundButton>()) {
        button->onPointerDown.push_back([this] { OnPointerDown(); });
        button->onPointerUp.push_back([this] { OnPointerUp(); });
    }
}

void ChangeShotBtn::OnPointerDown() { isPointerDown = true; }

bool ChangeShotBtn::TakesSwap() const {
    const BubbleSystem* board = round.board();
    const GameCountdown* clock = round.countdown();
    return !isChangingBubble && board && !board->isGameOver && clock && clock->countdownIsStarted;
}

void ChangeShotBtn::OnClickChangeBubble(std::function<void()> action) {
    if (!isPointerDown || !TakesSwap()) return;
    RoundFx::PlaySound("11");
    StartTask(ChangeBubbleIEnumerator(std::move(action)));
}

void ChangeShotBtn::OnShotChangeBubble(std::function<void()> action) { StartTask(ShotBubbleIEnumerator(std::move(action))); }

// Whether the slots are moved while they turn; they end at home either way.
bool ChangeShotBtn::SlotsMove() const {
    const BubbleSystem* board = round.board();
    return !board || board->isMotionShown;
}

engine::Task ChangeShotBtn::ChangeBubbleIEnumerator(std::function<void()> action) {
    isChangingBubble = true;
    const bool moved = SlotsMove();
    TurnAngle turn{&world().time};
    turn.Advance();
    co_await engine::NextFrame{};
    // Leaves the angle at its end, so the drawing loop below is skipped.
    if (!moved) co_await engine::UntilStepped(turn);
    while (!turn.Done()) {
        // Halfway, at pi / 2, the slots are kRadius to either side and both scales are 0.85.
        const float a = turn.a;
        Place(bubble_ChangeRect, {-kRadius * std::sin(a), kChangeHome.y + kRadius * (1.0f - std::cos(a))},
              0.7f + a * 0.3f / kPi);
        Place(bubble_StartShotRect, {kRadius * std::sin(a), kStartHome.y + kRadius * (std::cos(a) - 1.0f)},
              1.0f - a * 0.3f / kPi);
        turn.Advance();
        co_await engine::NextFrame{};
    }
    // The last step usually overshoots pi, and a hidden turn moved nothing, so the exact home
    // values are set here.
    Place(bubble_ChangeRect, kChangeHome, 0.7f);
    Place(bubble_StartShotRect, kStartHome, 1.0f);
    // Runs before the lock opens, so TakesSwap refuses another swap during the action.
    if (action) action();
    isChangingBubble = false;
}

engine::Task ChangeShotBtn::ShotBubbleIEnumerator(std::function<void()> action) {
    isChangingBubble = true;
    const bool moved = SlotsMove();
    TurnAngle turn{&world().time};
    // A visible turn draws angle 0 at once, with the start slot at kChangeHome and the other
    // scaled to 0. The hidden path makes the same first advance and wait.
    if (!moved) {
        turn.Advance();
        co_await engine::NextFrame{};
        co_await engine::UntilStepped(turn);
    }
    while (!turn.Done()) {
        const float a = turn.a;
        Place(bubble_StartShotRect, {-kRadius * std::sin(a), kChangeHome.y + kRadius * (1.0f - std::cos(a))},
              0.7f + a * 0.3f / kPi);
        Scale(bubble_ChangeRect, 0.7f * a / kPi);
        turn.Advance();
        co_await engine::NextFrame{};
    }
    Place(bubble_StartShotRect, kStartHome, 1.0f);
    Scale(bubble_ChangeRect, 0.7f);
    if (action) action();
    isChangingBubble = false;
}

}  // namespace zintra
