#pragma once
// The autoplay bot: a player that plays whatever round is live through the same input a finger
// gives. When the shooter is ready and the bot has thought for `thinkTime` seconds of game time,
// it plans a shot (BotPlanner), holds the pointer at the aim point for one frame and releases it
// in the next, or taps the swap button first. Seeded: a seed and a round always play the same.
//
// The game attaches it with one call, AutoplayBot::Attach(world, settings), at any time; it
// waits for a round scene and keeps playing the rounds that follow.
#include <cstdint>
#include <deque>
#include <memory>

#include "engine/core/component.h"
#include "engine/base/math.h"
#include "src/bot/bot_planner.h"

namespace engine {
class World;
}

namespace zintra {

class BubbleSystem;
class ShottingLine;

struct AutoplaySettings {
    uint64_t seed = 1;
    float thinkTime = 0.4f;  // seconds of game time between the shooter being ready and the press
    // Fly each shot along the aim with the shortest path into the chosen cell, as a planner
    // racing the clock would, instead of the middle of the run of directions that reach it.
    bool quickestAim = false;
    // Choose the bullet for the next shot as soon as the swap button takes a tap, while the
    // previous shot still flies, on the board as it stands then, so that the swap's turn hides
    // in that flight; a planner racing the clock would. Otherwise the bot swaps once the
    // shooter is ready, on the settled board, and the turn adds to its wait.
    bool swapInFlight = false;

    // Both of the above: a player as quick as the client lets one be, less the thinking.
    void RaceTheClock() { quickestAim = swapInFlight = true; }
};

class AutoplayBot : public engine::Component {
public:
    // Adds the bot on a root object "Autoplay" that survives scene changes, and routes its
    // pointer presses into the world's input after the backend's own events each frame.
    static AutoplayBot* Attach(engine::World& world, const AutoplaySettings& settings = {});

    AutoplaySettings settings;
    int shotsFired = 0;
    int swaps = 0;

    void Awake() override;
    void Update() override;

    // One pointer event for the next frame's input.
    struct PointerEvent {
        bool down = true;
        engine::Vec2 screen;
    };
    using Queue = std::deque<PointerEvent>;

private:
    void Reset();
    // The in-flight choice of bullet (swapInFlight); true once made for the shot in hand.
    void ChooseBulletInFlight(ShottingLine& shooter, const BubbleSystem& board);
    void Swap(ShottingLine& shooter);

    BotPlanner planner_;
    std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
    double readySince_ = -1.0;
    bool swappedForShot_ = false;
    bool bulletChosen_ = false;  // the in-flight choice was made for the shot in hand
    int waitingFrames_ = -1;  // frames since the press was queued, while the shot has not left
};

}  // namespace zintra
