#include "src/bot/autoplay_bot.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "src/round/board/bubble_system.h"
#include "src/round/scene/round_ui.h"
#include "src/round/shooter/change_shot_btn.h"
#include "src/round/shooter/shotting_line.h"

namespace zintra {

AutoplayBot* AutoplayBot::Attach(engine::World& world, const AutoplaySettings& settings) {
    engine::SceneObject* object = world.CreateObject("Autoplay");
    object->SetSurvivesSceneChange(true);
    auto* bot = object->AddComponent<AutoplayBot>();
    bot->settings = settings;
    bot->planner_ = BotPlanner(settings.seed);
    bot->planner_.quickestAim = settings.quickestAim;
    // The queue outlives the bot if it must: a destroyed bot leaves an empty queue behind.
    std::weak_ptr<Queue> queue = bot->queue_;
    auto previous = std::move(world.pollInput);
    world.pollInput = [previous = std::move(previous), queue](engine::World& w) {
        if (previous) previous(w);
        auto q = queue.lock();
        if (!q || q->empty()) return;
        const PointerEvent e = q->front();
        q->pop_front();
        if (e.down)
            w.input.PointerDown(e.screen);
        else
            w.input.PointerUp(e.screen);
    };
    return bot;
}

void AutoplayBot::Awake() { Reset(); }

void AutoplayBot::Reset() {
    readySince_ = -1.0;
    waitingFrames_ = -1;
}

void AutoplayBot::Update() {
    ShottingLine* shooter = ShottingLine::instance;
    BubbleSystem* board = BubbleSystem::instance;
    if (!shooter || !board) {
        Reset();
        return;
    }
    if (waitingFrames_ >= 0) {
        // Pressed: wait until the shot has left, or give up after a few frames (the aim was
        // refused, a lock closed) and think again.
        if (shooter->isShotting) {
            ++shotsFired;
            swappedForShot_ = false;
            bulletChosen_ = false;
            Reset();
        } else if (queue_->empty() && ++waitingFrames_ > 3) {
            Reset();
        }
        return;
    }
    if (settings.swapInFlight && !bulletChosen_) ChooseBulletInFlight(*shooter, *board);
    if (!shooter->CanAim() || world().input.GetMouseButton(0)) {
        readySince_ = -1.0;
        return;
    }
    const double now = world().time.time;
    if (readySince_ < 0.0) readySince_ = now;
    if (now - readySince_ + 1e-9 < settings.thinkTime) return;

    std::optional<BotPlan> plan = planner_.Plan(*shooter, *board, !swappedForShot_ && !settings.swapInFlight);
    if (!plan) {
        readySince_ = now;  // nothing to aim at yet; look again after another think
        return;
    }
    if (plan->swap) {
        Swap(*shooter);
        readySince_ = -1.0;
        return;
    }
    queue_->push_back({true, plan->screen});
    queue_->push_back({false, plan->screen});
    waitingFrames_ = 0;
}

void AutoplayBot::ChooseBulletInFlight(ShottingLine& shooter, const BubbleSystem& board) {
    const ChangeShotBtn* swap = shooter.round.changeShotBtn();
    // No test of an earlier swap: in this mode only this choice swaps, once a shot.
    if (!swap || !swap->TakesSwap() || !shooter.changeShotSingBubbleBtn || shooter.RoundIsHeld(board)) return;
    bulletChosen_ = true;
    if (planner_.WouldSwap(shooter, board)) Swap(shooter);
}

void AutoplayBot::Swap(ShottingLine& shooter) {
    shooter.changeShotSingBubbleBtn->Tap();
    swappedForShot_ = true;
    ++swaps;
}

}  // namespace zintra
