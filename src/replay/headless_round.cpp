/*
 * Builds a round's scene in an engine world and keeps the two alive together, so a caller can play
 * the round without a person at the keys. Build must come first, since Adopt, Start and
 * SettleShooter go straight through the scene and world it makes. A later round may reuse them
 * when Fits holds: Adopt swaps the settings in place and Start deals again from new seeds.
 * Otherwise Build replaces both.
 */
#include "src/replay/headless_round.h"

#include <cmath>

#include "engine/core/world.h"
#include "src/round/board/bubble_system.h"
#include "src/round/scene/game_countdown.h"
#include "src/round/scene/score_system.h"
#include "src/round/shooter/change_shot_btn.h"
#include "src/round/shooter/shotting_line.h"

namespace zintra {

RoundScene BuildHeadlessScene(engine::World& world, const BubbleSystemAsset& settings, const RoundSceneValues& values,
                              const HeadlessRoundOptions& options) {
    RoundScene scene = BuildRoundScene(world, settings, values);
    // Nobody is there to press a key.
    scene.board->isRestartKeyEnabled = false;
    scene.countdown->isIntroKeyEnabled = false;
    if (!options.storesRecord) {
        scene.board->isGameVideoStored = false;
        scene.score->isSavedScoreStored = false;
    }
    if (options.holdsClock) scene.countdown->isClockHeld = true;
    if (!options.shown) HideRoundPresentation(scene);
    return scene;
}

// The swap flag is static, so it is read from the class and not from `scene`.
bool ShooterReady(const RoundScene& scene) { return !scene.shooter->isShotting && !ChangeShotBtn::isChangingBubble; }

HeadlessRound::HeadlessRound(HeadlessRoundOptions options) : options_(options) {}

HeadlessRound::~HeadlessRound() { Close(); }

void HeadlessRound::Build(const BubbleSystemAsset& settings, const RoundSceneValues& values) {
    // The old round goes first: its components' static instances are the thread's.
    Close();
    world_ = std::make_unique<engine::World>();
    // Nothing of the round runs on physics steps.
    world_->time.fixedDeltaTime = 0.0f;
    settings_ = settings;
    values_ = values;
    scene_ = BuildHeadlessScene(*world_, settings, values, options_);
    // Rounding matters because 1.0 / step may fall just under a whole number: a step of 1/60 must
    // give 60, not 59. A custom clock does not change this figure.
    framesPerSecond_ = static_cast<int>(std::lround(1.0 / options_.step));
    world_->SetClock(options_.clock ? options_.clock() : std::make_unique<engine::FixedStepClock>(options_.step));
}

bool HeadlessRound::Fits(const RoundSetup& setup) const {
    // The world is tested first, because after Close there is no scene left to compare.
    const bool owns = world_ && BubbleSystem::instance == scene_.board && ShottingLine::instance == scene_.shooter &&
                      GameCountdown::instance == scene_.countdown && ChangeShotBtn::instance == scene_.changeShotBtn;
    const BubbleSystemAsset& a = settings_;
    const BubbleSystemAsset& b = setup.settings;
    const RoundSceneValues& x = values_;
    const RoundSceneValues& y = setup.scene;
    return owns && a.maxRowCount == b.maxRowCount && a.lifeNum == b.lifeNum && x.borderNum_left == y.borderNum_left &&
           x.borderNum_right == y.borderNum_right && x.borderNum_up == y.borderNum_up &&
           x.startShotPosition.x == y.startShotPosition.x && x.startShotPosition.y == y.startShotPosition.y;
}

void HeadlessRound::Adopt(const BubbleSystemAsset& settings) {
    // The next Fits compares against the settings adopted here, not those the scene was built
    // with.
    settings_ = settings;
    scene_.board->systemAsset = settings;
    scene_.countdown->systemAsset = settings;
    // The countdown holds its length apart from its asset, so both are set.
    scene_.countdown->timeCountdownMaxNum = settings.timeCountdownMaxNum;
}

bool HeadlessRound::Start(const RoundSetup& setup, std::string& error) {
    if (!scene_.board->StartGame(setup.stage, setup.prepare, setup.bullet, setup.colors)) {
        error = "the round could not start from its seeds";
        return false;
    }
    return true;
}

int HeadlessRound::SettleShooter(int limit) {
    // Readiness is tested before each frame, so a shooter that is already ready returns 0 and the
    // world does not move.
    for (int n = 0; n <= limit; ++n) {
        if (ShooterReady(scene_)) return n;
        world_->Frame();
    }
    return -1;
}

void HeadlessRound::Close() {
    // The scene is emptied before the world goes, so it never points at destroyed components.
    scene_ = {};
    world_.reset();
}

}  // namespace zintra
