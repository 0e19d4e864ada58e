#pragma once
// Builds the round's scene: the round's layout template (board background "BubbleBg", bubble
// containers and pool, the aim line's rectangles and dot pool, the two shooter slots and the
// swap button, clock, score label, life dots, tips, effect pools, pause and help buttons), then
// the round's components wired to it. Everything sits in one camera canvas whose world units are
// the board's layout units (a bubble is 100 across, row 0's centres at y = -50) at every screen
// size: the camera does all the scaling, so the screen never changes what the round computes.
#include <memory>
#include <string>

#include "engine/base/math.h"
#include "src/round/board/bubble_system_asset.h"
#include "src/round/scene/round_context.h"
#include "src/round/scene/round_ui.h"
#include "src/round/shooter/shooter_geometry.h"

namespace engine {
class World;
}  // namespace engine

namespace zintra {

class RoundButton;

struct RoundSceneValues {
    float borderNum_left = -525.0f;
    float borderNum_right = 525.0f;
    float borderNum_up = -50.0f;
    engine::Vec2 startShotPosition = kStartShotHome;
    float shottingLineDotSpace = 50.0f;
    float firstDotDistanceIncreaseSpeed = 100.0f;
};

struct RoundScene {
    engine::SceneObject* root = nullptr;
    engine::SceneObject* bubbleBg = nullptr;
    BubbleSystem* board = nullptr;
    ShottingLine* shooter = nullptr;
    ChangeShotBtn* changeShotBtn = nullptr;
    RoundButton* swapButton = nullptr;
    RoundButton* pauseButton = nullptr;
    RoundButton* howToPlayButton = nullptr;
    GameCountdown* countdown = nullptr;
    ScoreSystem* score = nullptr;
    FlyTxt* flyTxt = nullptr;
    FlyParticle* flyParticle = nullptr;
    UiCamera* camera = nullptr;
    // The round's components, as they reach each other; shared with every one of them.
    std::shared_ptr<RoundContext> context;

    // Screen position of a point of the aim space (the aim line's content rectangle).
    engine::Vec2 AimPointToScreen(engine::Vec2 aimPoint) const;
};

// Turns off what only the eye sees, for a round that nothing draws (a headless replay check):
// the flying numbers, the explosions, the motion of bubbles, the buttons' tints, the texts of the
// clock's and the score's labels and the fitting of the view to the screen (done once when the
// scene was built). Nothing the round counts, records, times or judges changes.
void HideRoundPresentation(RoundScene& scene);

// The round's layout template as shipped (content/UI/Round/Round.layout.json, built in).
const std::string& RoundLayoutText();

// Builds the round under a new root "Round" and activates it, so that every component has run
// its creation hooks when this returns. `asset.lifeNum` life dots are made.
RoundScene BuildRoundScene(engine::World& world, const BubbleSystemAsset& asset = {},
                           const RoundSceneValues& values = {});

}  // namespace zintra
