/*
 * Builds a round's object tree from the built-in layout and connects its components.
 * BuildRoundScene instantiates the layout, switches its root off, looks up the named objects, adds
 * the board, clock, score, effects and shooter with their pointers filled in, and switches the
 * root on last. Lookups go through helpers that stop the program when something is missing, so the
 * wiring code uses their results unchecked. RoundViewFit then keeps the camera and canvas matched
 * to the window.
 */
#include "src/round/round_scene.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/layout/component_registry.h"
#include "engine/layout/layout_loader.h"
#include "engine/video/screen.h"
#include "src/board/bubble_system.h"
#include "src/board/single_bubble.h"
#include "src/round/fly_particle.h"
#include "src/round/fly_txt.h"
#include "src/round/game_countdown.h"
#include "src/round/score_system.h"
#include "src/shooter/change_shot_btn.h"
#include "src/shooter/shotting_line.h"

namespace zintra {

namespace {

// Half the area the round lays out, in layout units: the board, the bar above it and the
// shooter below it. The camera always shows at least this much.
constexpr float kViewHalfWidth = 600.0f;
constexpr float kViewHalfHeight = 990.0f;

// Keeps the whole round area in view on any window shape. The canvas is told the same height as
// the camera shows (both from one number), so its scale comes out as exactly 1: the canvas's
// world units stay the layout units, and the screen only changes what the camera shows.
class RoundViewFit : public engine::Component {
public:
    // Both stay null until BuildRoundScene sets them, and Fit does nothing before that.
    UiCamera* camera = nullptr;
    RoundCanvas* canvas = nullptr;

    // The size is half the visible height. A 1000 by 2000 window needs 600 * 2000 / 1000 = 1200 to
    // keep the full width in view; a 1920 by 1080 one needs only 337.5 for the width, so the 990
    // for the height wins.
    void Fit() {
        if (!camera || !canvas) return;
        const float w = static_cast<float>(engine::Screen::width());
        const float h = static_cast<float>(engine::Screen::height());
        const float size = std::max(kViewHalfHeight, kViewHalfWidth * h / w);
        camera->orthographicSize = size;
        // A tiny reference width makes "Expand" follow the height alone.
        canvas->referenceResolution = {0.001f, 2.0f * size};
    }
    void Awake() override { Fit(); }
    // Repeated each frame, so a resized window is picked up without an event.
    void LateUpdate() override { Fit(); }
};

// Doesn't return null: a wrong path is logged and ends the program.
engine::SceneObject* Need(engine::SceneObject* root, const char* path) {
    engine::SceneObject* o = root->Find(path);
    if (!o) {
        // The built-in layout is part of the program: a missing object is a build fault.
        engine::LogError(std::string("round layout: no object \"") + path + "\"");
        std::abort();
    }
    return o;
}

// The separate message tells an object without the component from a path that doesn't exist, which
// Need reports.
template <class T> T* NeedComponent(engine::SceneObject* root, const char* path) {
    T* c = Need(root, path)->GetComponent<T>();
    if (!c) {
        engine::LogError(std::string("round layout: \"") + path + "\" lacks its component");
        std::abort();
    }
    return c;
}

engine::SceneObject* InstantiateLayout(engine::World& w) {
    // The static initialiser runs once per process, and before the first instantiation, which
    // needs the component types to be known.
    static const bool registered = [] {
        RegisterRoundUiComponents(engine::ComponentRegistry::Shared());
        return true;
    }();
    (void)registered;
    // Parsed on the first call and kept; later rounds build new objects from the same document.
    static const nlohmann::ordered_json document = nlohmann::ordered_json::parse(RoundLayoutText());
    engine::LayoutLoader loader(nullptr);
    engine::LayoutResult r = loader.InstantiateDocument(document, w);
    if (!r) {
        engine::LogError("round layout: " + r.error);
        std::abort();
    }
    return r.root;
}

}  // namespace

// The aim point is local to the shooter's content object. Without a shooter it is taken as a world
// point, and without a camera the world point is returned unchanged.
engine::Vec2 RoundScene::AimPointToScreen(engine::Vec2 aimPoint) const {
    engine::Vec2 world = aimPoint;
    if (shooter && shooter->shottingLineContent)
        world = shooter->shottingLineContent->transform().TransformPoint(aimPoint).xy();
    return WorldToScreen(world, camera);
}

// The result points into the objects created in `w`, so it is of use only while they live.
RoundScene BuildRoundScene(engine::World& w, const BubbleSystemAsset& asset, const RoundSceneValues& values) {
    RoundScene scene;
    engine::SceneObject* root = InstantiateLayout(w);
    root->SetActive(false);  // wired first, woken last
    scene.root = root;

    scene.camera = NeedComponent<UiCamera>(root, "UICamera");
    auto* canvas = NeedComponent<RoundCanvas>(root, "GameCanvas");
    // Everything the round places, moved so that the middle of the round's area is the middle
    // of the canvas, where the camera looks.
    engine::SceneObject* canvasObj = Need(root, "GameCanvas/Content");
    // Set before anything wakes: a camera canvas is placed in front of its camera, at scale 1.
    canvas->worldCamera = scene.camera;
    // Sits on the camera's own object. Fit is also called by hand below, so the size is already
    // right when the canvas wakes, whichever component wakes first.
    auto* fit = scene.camera->sceneObject().AddComponent<RoundViewFit>();
    fit->camera = scene.camera;
    fit->canvas = canvas;
    fit->Fit();

    // Board.
    scene.bubbleBg = Need(canvasObj, "BubbleBg");
    engine::SceneObject* bubbles = Need(canvasObj, "Bubbles");
    engine::SceneObject* pool = Need(canvasObj, "BubblePool");
    engine::SceneObject* templates = Need(canvasObj, "Templates");
    // Made with a collider because CloneUnder gives a clone one only if its template has one.
    SingleBubble* templateBubble = SingleBubble::Create(templates, "SingleBubble", true);

    engine::SceneObject* outLine = Need(canvasObj, "OutSpaceLine");
    // 1.7320508 is the square root of 3, so rows of touching circles of radius 50 lie about 86.6
    // apart. With the first row's centres at -50, this is the centre height of the last allowed
    // row: for 10 rows, -50 - 86.6 * 9, or about -829.4.
    outLine->transform().SetAnchoredPosition(
        {0.0f, -50.0f - 1.7320508f * 50.0f * static_cast<float>(asset.maxRowCount - 1)});

    // Shooter.
    engine::SceneObject* shooterObj = Need(canvasObj, "ShottingLine");
    engine::SceneObject* content = Need(shooterObj, "ShottingLineContent");
    engine::SceneObject* detect = Need(content, "DetectPosition");
    engine::SceneObject* dotParent = Need(content, "Dots");
    engine::SceneObject* dotPool = Need(shooterObj, "DotPool");
    engine::SceneObject* dotTemplate = Need(templates, "Dot");
    engine::SceneObject* testLocation = Need(content, "TestLocationBubble");

    engine::SceneObject* startRect = Need(canvasObj, "StartShotRect");
    engine::SceneObject* changeRect = Need(canvasObj, "ChangeShotRect");
    // The two shooter slots hold bubbles without a collider, which Create puts on the UI layer.
    SingleBubble* startBubble = SingleBubble::Create(startRect, "StartShotBubble", false);
    SingleBubble* changeBubble = SingleBubble::Create(changeRect, "ChangeShotBubble", false);
    engine::SceneObject* swapObj = Need(canvasObj, "ChangeShotBtn");
    scene.swapButton = NeedComponent<RoundButton>(canvasObj, "ChangeShotBtn");

    // Clock, score, lives, buttons, tips.
    engine::SceneObject* clockObj = Need(canvasObj, "CountdownTime");
    auto* clockText = NeedComponent<RoundText>(canvasObj, "CountdownTime");
    auto* scoreText = NeedComponent<RoundText>(canvasObj, "Score");
    engine::SceneObject* lives = Need(canvasObj, "LifeDots");
    engine::SceneObject* lifeTemplate = Need(templates, "LifeDot");
    std::vector<RoundImage*> lifeDots;
    // One dot per life, 44 units apart: three lives give x = 0, 44 and 88, and a count of zero
    // gives none.
    for (int i = 0; i < asset.lifeNum; ++i) {
        engine::SceneObject* dot = w.CreateObject(("LifeDot" + std::to_string(i)).c_str(), lives);
        dot->transform().sizeDelta = lifeTemplate->transform().sizeDelta;
        dot->transform().SetAnchoredPosition({static_cast<float>(i) * 44.0f, 0.0f});
        auto* img = dot->AddComponent<RoundImage>();
        // The template must carry a RoundImage, as its sprite is read without a check.
        img->sprite = lifeTemplate->GetComponent<RoundImage>()->sprite;
        lifeDots.push_back(img);
    }
    scene.pauseButton = NeedComponent<RoundButton>(canvasObj, "PauseBtn");
    scene.howToPlayButton = NeedComponent<RoundButton>(canvasObj, "HowToPlayBtn");

    engine::SceneObject* tips = Need(canvasObj, "Tips");

    // Effects.
    engine::SceneObject* effects = Need(canvasObj, "Effects");

    // Components, wired before they wake.
    auto* board = root->AddComponent<BubbleSystem>();
    board->systemAsset = asset;
    board->singleBubbleTemplate = templateBubble;
    board->bubbleParentRect = bubbles;
    board->bubblePoolRect = pool;
    // The order has to match BubbleSpriteIndex: rainbow at 6, bomb at 7, and the seventh colour,
    // whose value is 6, after them at 8. Putting teal in front of rainbow would shift both special
    // pictures.
    board->bubbleSpriteArray = {"bubble_blue", "bubble_green", "bubble_pink", "bubble_purple",
                                "bubble_red",  "bubble_yellow", "bubble_rainbow", "bubble_boom",
                                "bubble_teal"};
    board->lifeDotImgArray = lifeDots;
    board->lifeDotSpriteArray = {"life_on", "life_off"};
    board->gameCanvasArray = {canvas};
    board->pauseGameBtn = scene.pauseButton;
    board->howToPlayBtn = scene.howToPlayButton;
    scene.board = board;

    auto* countdown = root->AddComponent<GameCountdown>();
    countdown->systemAsset = asset;
    countdown->countdownTimeTxtPro = clockText;
    countdown->countdownTimeRect = clockObj;
    countdown->timeOverRect = Need(tips, "TimeOver");
    countdown->outSpaceRect = Need(tips, "OutSpace");
    countdown->gameCompleteRect = Need(tips, "GameComplete");
    countdown->outSpaceLineObj = outLine;
    countdown->timeTipRect = Need(tips, "TimeTip");
    countdown->startCountdownRect = Need(tips, "StartCountdown");
    countdown->startGoRect = Need(tips, "StartGo");
    scene.countdown = countdown;

    auto* score = root->AddComponent<ScoreSystem>();
    score->scoreTxtPro = scoreText;
    scene.score = score;

    // FlyTxt and FlyParticle share the effects object but have separate parents and pools below
    // it.
    auto* flyTxt = effects->AddComponent<FlyTxt>();
    flyTxt->flyTxtParentRect = Need(effects, "FlyTxt");
    flyTxt->flyTxtPoolRect = Need(effects, "FlyTxtPool");
    flyTxt->flyTxtTemplate = Need(templates, "FlyTxtTemplate");
    scene.flyTxt = flyTxt;

    auto* flyParticle = effects->AddComponent<FlyParticle>();
    // Each template belongs with the pool of its kind. ShowExplosion returns without a message if
    // the parent, or the template or pool it picks, is null, so a forgotten line here shows up
    // only as a missing effect.
    flyParticle->templateRect_explosion = Need(templates, "Explosion");
    flyParticle->templateRect_boom = Need(templates, "BoomExplosion");
    flyParticle->parentRect = Need(effects, "Particles");
    flyParticle->explosionPoolRect = Need(effects, "ExplosionPool");
    flyParticle->boomPoolRect = Need(effects, "BoomPool");
    scene.flyParticle = flyParticle;

    auto* shooter = shooterObj->AddComponent<ShottingLine>();
    shooter->shottingDotImg = dotTemplate;
    shooter->detectPositionRect = detect;
    shooter->shottingLineDotParent = dotParent;
    shooter->shottingLineContent = content;
    shooter->shottingLineDotPool = dotPool;
    // Spacing, start point and borders come from the caller's values, not from the layout.
    shooter->shottingLineDotSpace = values.shottingLineDotSpace;
    shooter->firstDotDistanceIncreaseSpeed = values.firstDotDistanceIncreaseSpeed;
    shooter->theUiCamera = scene.camera;
    shooter->startShotPosition = values.startShotPosition;
    shooter->borderNum_left = values.borderNum_left;
    shooter->borderNum_right = values.borderNum_right;
    shooter->borderNum_up = values.borderNum_up;
    shooter->shottingLineColorArray = {{80, 160, 255, 255}, {90, 220, 90, 255},  {255, 120, 200, 255},
                                       {170, 90, 230, 255}, {240, 70, 70, 255},   {250, 220, 60, 255},
                                       {120, 230, 230, 255}, {255, 255, 255, 255}};
    shooter->testLocationBubble = testLocation;
    shooter->startShotSingleBubble = startBubble;
    shooter->changeShotSingleBubble = changeBubble;
    // The same button that the scene publishes as swapButton; both pointers refer to one
    // component.
    shooter->changeShotSingBubbleBtn = scene.swapButton;
    scene.shooter = shooter;

    // Added to the object that already holds that RoundButton, so the two components share one
    // active state.
    auto* changeBtn = swapObj->AddComponent<ChangeShotBtn>();
    changeBtn->bubble_StartShotRect = startRect;
    changeBtn->bubble_ChangeRect = changeRect;
    scene.changeShotBtn = changeBtn;

    // All wiring must be done by this line, since a waking component may use its fields at once,
    // as RoundViewFit does in Awake.
    root->SetActive(true);
    return scene;
}

}  // namespace zintra
