#pragma once
// The round played without a window, as every program that plays one unattended has it: the
// verifier, the replay viewer, the simulator and the autoplay bot. They share it so that the
// round that judges a cash prize is the very round the others produce and show: the same scene,
// the same keys and stores turned off, the same frames, the same wait for the shooter.
//
// In stages, each false with a one-line reason where it can refuse:
//   CheckRoundSeeds → Build (or Adopt, when the built scene Fits) → Start → frames.
// The caller starts the clock (BeginCountDown, or the intro first) and sets the callbacks it
// listens to between Build and Start.
//
// The round's components reach each other through their static instances, which are per
// thread: one round scene is live per thread, and a harness stays on the thread that made it.
#include <functional>
#include <memory>
#include <string>

#include "src/replay/round_setup.h"
#include "src/round/board/bubble_system_asset.h"
#include "src/round/scene/round_scene.h"

namespace engine {
class Clock;
class World;
}

namespace zintra {

struct HeadlessRoundOptions {
    // Seconds a frame lasts (above 0).
    double step = 1.0 / 60.0;
    // When set, the world's frames last what this clock says (a device's pace) instead of `step`;
    // called once for each world the round builds.
    std::function<std::unique_ptr<engine::Clock>()> clock;
    // The board writes its record and the best score to the preference store, as in the game.
    // Off where the round is played again: a check or a replay must not replace the player's own.
    bool storesRecord = true;
    // The round's clock moves only where the caller sets it (a record's frames say where).
    bool holdsClock = false;
    // What only the eye sees is built and moved; off for a round that nothing draws.
    bool shown = true;
};

// Builds the round's scene in `world` (the world of a viewer inside the game, or the harness's
// own) and sets it up to be played unattended: no restart key, no intro key, and the options'
// stores, clock and presentation. The world's clock is the caller's.
RoundScene BuildHeadlessScene(engine::World& world, const BubbleSystemAsset& settings, const RoundSceneValues& values,
                              const HeadlessRoundOptions& options);

// The shooter can fire or swap: no shot in flight, no swap running.
bool ShooterReady(const RoundScene& scene);

class HeadlessRound {
public:
    explicit HeadlessRound(HeadlessRoundOptions options = {});
    ~HeadlessRound();
    HeadlessRound(const HeadlessRound&) = delete;
    HeadlessRound& operator=(const HeadlessRound&) = delete;

    // A new world of its own, stepped at the options' step or clock, and the round's scene in it.
    void Build(const BubbleSystemAsset& settings, const RoundSceneValues& values);
    // The built scene can play `setup`: it still owns its thread's round (which its shooter and
    // swap button take in their first frame), and its layout (life
    // dots, out-of-space line, the shooter's walls and position, all laid out when a scene is
    // built) is the one `setup` asks for. The colour count and the round's length are taken
    // afresh at every start.
    bool Fits(const RoundSetup& setup) const;
    // Takes the settings a new round starts from into a scene that Fits them: the board copies
    // its settings when it restarts, the clock its length when it starts counting.
    void Adopt(const BubbleSystemAsset& settings);
    // Deals the board from the setup's seeds; false when the board refuses them.
    bool Start(const RoundSetup& setup, std::string& error);
    // Runs frames until the shooter is ready, at most `limit`; how many ran, or -1.
    int SettleShooter(int limit);
    // Destroys the world and its round now (the destructor does it otherwise).
    void Close();

    bool built() const { return world_ != nullptr; }
    engine::World& world() { return *world_; }
    RoundScene& scene() { return scene_; }
    const RoundScene& scene() const { return scene_; }
    // Frames a second of game time takes here, at the fixed step.
    int framesPerSecond() const { return framesPerSecond_; }

private:
    HeadlessRoundOptions options_;
    std::unique_ptr<engine::World> world_;
    RoundScene scene_;
    BubbleSystemAsset settings_;
    RoundSceneValues values_;
    int framesPerSecond_ = 0;
};

}  // namespace zintra
