#include "src/round/scene/round_scene.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/layout/component_registry.h"
#include "engine/layout/layout_loader.h"
#include "engine/ui/selectable.h"
#include "engine/base/screen.h"
#include "src/round/board/bubble_system.h"
#include "src/round/board/single_bubble.h"
#include "src/round/scene/fly_particle.h"
#include "src/round/scene/fly_txt.h"
#include "src/round/scene/game_countdown.h"
#include "src/round/scene/score_system.h"
#include "src/round/shooter/change_shot_btn.h"
#include "src/round/shooter/shotting_line.h"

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
    UiCamera* camera = nullptr;
    RoundCanvas* canvas = nullptr;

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
    void LateUpdate() override { Fit(); }
};

engine::SceneObject* Need(engine::SceneObject* root, const char* path) {
    engine::SceneObject* o = root->Find(path);
    if (!o) {
        // The built-in layout is part of the program: a missing object is a build fault.
        engine::LogError(std::string("round layout: no object \"") + path + "\"");
        std::abort();
    }
    return o;
}

template <class T> T* NeedComponent(engine::SceneObject* root, const char* path) {
    T* c = Need(root, path)->GetComponent<T>();
    if (!c) {
        engine::LogError(std::string("round layout: \"") + path + "\" lacks its component");
        std::abort();
    }
    return c;
}

engine::SceneObject* InstantiateLayout(engine::World& w) {
    static const bool registered = [] {
        RegisterRoundUiComponents(engine::ComponentRegistry::Shared());
        return true;
    }();
    (void)registered;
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

engine::Vec2 RoundScene::AimPointToScreen(engine::Vec2 aimPoint) const {
    engine::Vec2 world = aimPoint;
    if (shooter && shooter->shottingLineContent)
        world = shooter->shottingLineContent->transform().TransformPoint(aimPoint).xy();
    return WorldToScreen(world, camera);
}

namespace {

// The objects of the layout that the components are wired to. Finding them also makes the
// bubbles and life dots the layout only holds templates of, always in the same order.
struct RoundParts {
    engine::SceneObject* canvasObj = nullptr;
    RoundCanvas* canvas = nullptr;
    engine::SceneObject *bubbles = nullptr, *pool = nullptr, *templates = nullptr, *outLine = nullptr;
    SingleBubble* templateBubble = nullptr;
    engine::SceneObject *shooterObj = nullptr, *content = nullptr, *detect = nullptr, *dotParent = nullptr,
                        *dotPool = nullptr, *dotTemplate = nullptr, *testLocation = nullptr;
    engine::SceneObject *startRect = nullptr, *changeRect = nullptr, *swapObj = nullptr;
    SingleBubble *startBubble = nullptr, *changeBubble = nullptr;
    engine::SceneObject* clockObj = nullptr;
    RoundText *clockText = nullptr, *scoreText = nullptr;
    std::vector<RoundImage*> lifeDots;
    engine::SceneObject *tips = nullptr, *effects = nullptr;
};

// The camera, and the canvas it looks at, fitted to the screen before anything wakes.
void FitView(engine::SceneObject* root, RoundScene& scene, RoundParts& parts) {
    scene.camera = NeedComponent<UiCamera>(root, "UICamera");
    parts.canvas = NeedComponent<RoundCanvas>(root, "GameCanvas");
    // Everything the round places, moved so that the middle of the round's area is the middle
    // of the canvas, where the camera looks.
    parts.canvasObj = Need(root, "GameCanvas/Content");
    // Set before anything wakes: a camera canvas is placed in front of its camera, at scale 1.
    parts.canvas->worldCamera = scene.camera;
    auto* fit = scene.camera->sceneObject().AddComponent<RoundViewFit>();
    fit->camera = scene.camera;
    fit->canvas = parts.canvas;
    fit->Fit();
}

void FindParts(engine::World& w, const BubbleSystemAsset& asset, RoundScene& scene, RoundParts& p) {
    engine::SceneObject* canvasObj = p.canvasObj;
    // Board.
    scene.bubbleBg = Need(canvasObj, "BubbleBg");
    p.bubbles = Need(canvasObj, "Bubbles");
    p.pool = Need(canvasObj, "BubblePool");
    p.templates = Need(canvasObj, "Templates");
    p.templateBubble = SingleBubble::Create(p.templates, "SingleBubble", true);
    p.outLine = Need(canvasObj, "OutSpaceLine");
    p.outLine->transform().SetAnchoredPosition(
        {0.0f, -50.0f - 1.7320508f * 50.0f * static_cast<float>(asset.maxRowCount - 1)});

    // Shooter.
    p.shooterObj = Need(canvasObj, "ShottingLine");
    p.content = Need(p.shooterObj, "ShottingLineContent");
    p.detect = Need(p.content, "DetectPosition");
    p.dotParent = Need(p.content, "Dots");
    p.dotPool = Need(p.shooterObj, "DotPool");
    p.dotTemplate = Need(p.templates, "Dot");
    p.testLocation = Need(p.content, "TestLocationBubble");
    p.startRect = Need(canvasObj, "StartShotRect");
    p.changeRect = Need(canvasObj, "ChangeShotRect");
    p.startBubble = SingleBubble::Create(p.startRect, "StartShotBubble", false);
    p.changeBubble = SingleBubble::Create(p.changeRect, "ChangeShotBubble", false);
    p.swapObj = Need(canvasObj, "ChangeShotBtn");
    scene.swapButton = NeedComponent<RoundButton>(canvasObj, "ChangeShotBtn");

    // Clock, score, lives, buttons, tips, effects.
    p.clockObj = Need(canvasObj, "CountdownTime");
    p.clockText = NeedComponent<RoundText>(canvasObj, "CountdownTime");
    p.scoreText = NeedComponent<RoundText>(canvasObj, "Score");
    engine::SceneObject* lives = Need(canvasObj, "LifeDots");
    engine::SceneObject* lifeTemplate = Need(p.templates, "LifeDot");
    for (int i = 0; i < asset.lifeNum; ++i) {
        engine::SceneObject* dot = w.CreateObject(("LifeDot" + std::to_string(i)).c_str(), lives);
        dot->transform().sizeDelta = lifeTemplate->transform().sizeDelta;
        dot->transform().SetAnchoredPosition({static_cast<float>(i) * 44.0f, 0.0f});
        auto* img = dot->AddComponent<RoundImage>();
        img->sprite = lifeTemplate->GetComponent<RoundImage>()->sprite;
        p.lifeDots.push_back(img);
    }
    scene.pauseButton = NeedComponent<RoundButton>(canvasObj, "PauseBtn");
    scene.howToPlayButton = NeedComponent<RoundButton>(canvasObj, "HowToPlayBtn");
    p.tips = Need(canvasObj, "Tips");
    p.effects = Need(canvasObj, "Effects");
}

void AddBoard(engine::SceneObject* root, const BubbleSystemAsset& asset, RoundScene& scene, const RoundParts& p) {
    auto* board = root->AddComponent<BubbleSystem>();
    board->systemAsset = asset;
    board->singleBubbleTemplate = p.templateBubble;
    board->bubbleParentRect = p.bubbles;
    board->bubblePoolRect = p.pool;
    board->bubbleSpriteArray = {"bubble_blue", "bubble_green", "bubble_pink", "bubble_purple",
                                "bubble_red",  "bubble_yellow", "bubble_rainbow", "bubble_boom",
                                "bubble_teal"};
    board->lifeDotImgArray = p.lifeDots;
    board->lifeDotSpriteArray = {"life_on", "life_off"};
    board->gameCanvasArray = {p.canvas};
    board->pauseGameBtn = scene.pauseButton;
    board->howToPlayBtn = scene.howToPlayButton;
    scene.board = board;
}

void AddClockAndScore(engine::SceneObject* root, const BubbleSystemAsset& asset, RoundScene& scene,
                      const RoundParts& p) {
    auto* countdown = root->AddComponent<GameCountdown>();
    countdown->systemAsset = asset;
    countdown->countdownTimeTxtPro = p.clockText;
    countdown->countdownTimeRect = p.clockObj;
    countdown->timeOverRect = Need(p.tips, "TimeOver");
    countdown->outSpaceRect = Need(p.tips, "OutSpace");
    countdown->gameCompleteRect = Need(p.tips, "GameComplete");
    countdown->outSpaceLineObj = p.outLine;
    countdown->timeTipRect = Need(p.tips, "TimeTip");
    countdown->startCountdownRect = Need(p.tips, "StartCountdown");
    countdown->startGoRect = Need(p.tips, "StartGo");
    scene.countdown = countdown;

    auto* score = root->AddComponent<ScoreSystem>();
    score->scoreTxtPro = p.scoreText;
    scene.score = score;
}

void AddEffects(RoundScene& scene, const RoundParts& p) {
    auto* flyTxt = p.effects->AddComponent<FlyTxt>();
    flyTxt->flyTxtParentRect = Need(p.effects, "FlyTxt");
    flyTxt->flyTxtPoolRect = Need(p.effects, "FlyTxtPool");
    flyTxt->flyTxtTemplate = Need(p.templates, "FlyTxtTemplate");
    scene.flyTxt = flyTxt;

    auto* flyParticle = p.effects->AddComponent<FlyParticle>();
    flyParticle->templateRect_explosion = Need(p.templates, "Explosion");
    flyParticle->templateRect_boom = Need(p.templates, "BoomExplosion");
    flyParticle->parentRect = Need(p.effects, "Particles");
    flyParticle->explosionPoolRect = Need(p.effects, "ExplosionPool");
    flyParticle->boomPoolRect = Need(p.effects, "BoomPool");
    scene.flyParticle = flyParticle;
}

void AddShooter(const RoundSceneValues& values, RoundScene& scene, const RoundParts& p) {
    auto* shooter = p.shooterObj->AddComponent<ShottingLine>();
    shooter->shottingDotImg = p.dotTemplate;
    shooter->detectPositionRect = p.detect;
    shooter->shottingLineDotParent = p.dotParent;
    shooter->shottingLineContent = p.content;
    shooter->shottingLineDotPool = p.dotPool;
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
    shooter->testLocationBubble = p.testLocation;
    shooter->startShotSingleBubble = p.startBubble;
    shooter->changeShotSingleBubble = p.changeBubble;
    shooter->changeShotSingBubbleBtn = scene.swapButton;
    scene.shooter = shooter;

    auto* changeBtn = p.swapObj->AddComponent<ChangeShotBtn>();
    changeBtn->bubble_StartShotRect = p.startRect;
    changeBtn->bubble_ChangeRect = p.changeRect;
    scene.changeShotBtn = changeBtn;
}

// One context for the round, linked to every component and bubble before any of them wakes.
void LinkRound(RoundScene& scene, const RoundParts& p) {
    scene.context = std::make_shared<RoundContext>(RoundContext{scene.board, scene.shooter, scene.changeShotBtn,
                                                                scene.countdown, scene.score, scene.flyTxt,
                                                                scene.flyParticle, scene.bubbleBg});
    for (RoundLink* link : {&scene.board->round, &scene.shooter->round, &scene.changeShotBtn->round,
                            &scene.countdown->round, &scene.score->round, &scene.flyTxt->round,
                            &scene.flyParticle->round, &p.templateBubble->round, &p.startBubble->round,
                            &p.changeBubble->round})
        link->Join(scene.context);
    scene.board->gameVideo.round.Join(scene.context);
}

}  // namespace

RoundScene BuildRoundScene(engine::World& w, const BubbleSystemAsset& asset, const RoundSceneValues& values) {
    RoundScene scene;
    engine::SceneObject* root = InstantiateLayout(w);
    root->SetActive(false);  // wired first, woken last
    scene.root = root;
    RoundParts parts;
    FitView(root, scene, parts);
    FindParts(w, asset, scene, parts);
    // The components wake, update and run their tasks in the order they are added here.
    AddBoard(root, asset, scene, parts);
    AddClockAndScore(root, asset, scene, parts);
    AddEffects(scene, parts);
    AddShooter(values, scene, parts);
    LinkRound(scene, parts);
    root->SetActive(true);
    return scene;
}

void HideRoundPresentation(RoundScene& scene) {
    if (scene.board) scene.board->isMotionShown = false;
    if (scene.flyTxt) scene.flyTxt->isShown = false;
    if (scene.flyParticle) scene.flyParticle->isShown = false;
    // The clock and the score keep counting; only their labels, which nothing reads, are let go.
    if (scene.countdown) scene.countdown->countdownTimeTxtPro = nullptr;
    if (scene.score) scene.score->scoreTxtPro = nullptr;
    // The view was fitted to the screen when the scene was built; nothing shows it since.
    if (scene.camera)
        if (auto* fit = scene.camera->sceneObject().GetComponent<RoundViewFit>())
            fit->world().DropFrameHooks(fit);
    // A tint would be worked out on every frame; without one, a button has nothing to do there.
    if (scene.root)
        for (engine::Selectable* button : scene.root->GetComponentsInChildren<engine::Selectable>(true)) {
            button->transition = engine::SelectableTransition::None;
            button->world().DropFrameHooks(button);
        }
}

}  // namespace zintra
