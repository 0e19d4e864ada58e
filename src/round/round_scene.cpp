#include "src/round/round_scene.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "src/board/bubble_system.h"
#include "src/board/single_bubble.h"
#include "src/round/fly_particle.h"
#include "src/round/fly_txt.h"
#include "src/round/game_countdown.h"
#include "src/round/round_ui.h"
#include "src/round/score_system.h"
#include "src/shooter/change_shot_btn.h"
#include "src/shooter/shotting_line.h"

namespace zintra {

namespace {

engine::SceneObject* Rect(engine::World& w, const char* name, engine::SceneObject* parent, engine::Vec2 pos = {},
                          engine::Vec2 size = {}) {
    engine::SceneObject* o = w.CreateObject(name, parent);
    o->transform().sizeDelta = size;
    o->transform().SetAnchoredPosition(pos);
    return o;
}

RoundImage* Image(engine::SceneObject* o, std::string sprite) {
    auto* img = o->AddComponent<RoundImage>();
    img->sprite = std::move(sprite);
    return img;
}

RoundText* Label(engine::SceneObject* o, std::string text) {
    auto* t = o->AddComponent<RoundText>();
    t->text = std::move(text);
    return t;
}

engine::SceneObject* Tip(engine::World& w, const char* name, engine::SceneObject* parent, const char* sprite,
                         bool withText) {
    engine::SceneObject* o = Rect(w, name, parent, {0.0f, -800.0f}, {600.0f, 200.0f});
    Image(o, sprite);
    if (withText) Label(Rect(w, "Text", o, {}, {600.0f, 200.0f}), "");
    o->SetActive(false);
    return o;
}

}  // namespace

engine::Vec2 RoundScene::AimPointToScreen(engine::Vec2 aimPoint) const {
    engine::Vec2 world = aimPoint;
    if (shooter && shooter->shottingLineContent)
        world = shooter->shottingLineContent->transform().TransformPoint(aimPoint).xy();
    return WorldToScreen(world, camera);
}

RoundScene BuildRoundScene(engine::World& w, const BubbleSystemAsset& asset, const RoundSceneValues& values) {
    RoundScene scene;
    engine::SceneObject* root = w.CreateObject("Round");
    root->SetActive(false);  // wired first, woken last
    scene.root = root;

    engine::SceneObject* camObj = Rect(w, "UICamera", root);
    scene.camera = camObj->AddComponent<UiCamera>();

    engine::SceneObject* canvasObj = Rect(w, "GameCanvas", root);
    auto* canvas = canvasObj->AddComponent<RoundCanvas>();

    // Board.
    scene.bubbleBg = Rect(w, "BubbleBg", canvasObj, {0.0f, -850.0f}, {1150.0f, 1700.0f});
    Image(scene.bubbleBg, "bubble_bg")->raycastTarget = true;
    engine::SceneObject* bubbles = Rect(w, "Bubbles", canvasObj);
    engine::SceneObject* pool = Rect(w, "BubblePool", canvasObj);
    engine::SceneObject* templates = Rect(w, "Templates", canvasObj);
    templates->SetActive(false);
    SingleBubble* templateBubble = SingleBubble::Create(templates, "SingleBubble", true);

    engine::SceneObject* outLine = Rect(w, "OutSpaceLine", canvasObj, {0.0f, -50.0f - 1.7320508f * 50.0f * static_cast<float>(asset.maxRowCount - 1)},
                                        {1150.0f, 4.0f});
    Image(outLine, "out_space_line");
    outLine->SetActive(false);

    // Shooter.
    engine::SceneObject* shooterObj = Rect(w, "ShottingLine", canvasObj);
    engine::SceneObject* content = Rect(w, "ShottingLineContent", shooterObj);
    engine::SceneObject* detect = Rect(w, "DetectPosition", content);
    engine::SceneObject* dotParent = Rect(w, "Dots", content);
    engine::SceneObject* dotPool = Rect(w, "DotPool", shooterObj);
    dotPool->SetActive(false);
    engine::SceneObject* dotTemplate = Rect(w, "Dot", templates, {}, {16.0f, 16.0f});
    Image(dotTemplate, "aim_dot");
    engine::SceneObject* testLocation = Rect(w, "TestLocationBubble", content, {}, {100.0f, 100.0f});

    engine::SceneObject* startRect = Rect(w, "StartShotRect", canvasObj, ChangeShotBtn::kStartHome, {100.0f, 100.0f});
    engine::SceneObject* changeRect = Rect(w, "ChangeShotRect", canvasObj, ChangeShotBtn::kChangeHome, {100.0f, 100.0f});
    changeRect->transform().localScale = {0.7f, 0.7f, 1.0f};
    SingleBubble* startBubble = SingleBubble::Create(startRect, "StartShotBubble", false);
    SingleBubble* changeBubble = SingleBubble::Create(changeRect, "ChangeShotBubble", false);
    engine::SceneObject* swapObj = Rect(w, "ChangeShotBtn", canvasObj, {0.0f, -1647.0f}, {240.0f, 360.0f});
    Image(swapObj, "swap_button")->raycastTarget = true;
    scene.swapButton = swapObj->AddComponent<RoundButton>();

    // Clock, score, lives, buttons, tips.
    engine::SceneObject* clockObj = Rect(w, "CountdownTime", canvasObj, {-400.0f, 80.0f}, {240.0f, 80.0f});
    auto* clockText = Label(clockObj, "02:00");
    engine::SceneObject* scoreObj = Rect(w, "Score", canvasObj, {300.0f, 80.0f}, {300.0f, 80.0f});
    auto* scoreText = Label(scoreObj, "0");
    engine::SceneObject* lives = Rect(w, "LifeDots", canvasObj, {-400.0f, -1528.0f});
    std::vector<RoundImage*> lifeDots;
    for (int i = 0; i < asset.lifeNum; ++i)
        lifeDots.push_back(Image(Rect(w, ("LifeDot" + std::to_string(i)).c_str(), lives,
                                      {static_cast<float>(i) * 40.0f, 0.0f}, {30.0f, 30.0f}),
                                 "life_on"));
    engine::SceneObject* pauseObj = Rect(w, "PauseBtn", canvasObj, {500.0f, 80.0f}, {80.0f, 80.0f});
    Image(pauseObj, "pause_button")->raycastTarget = true;
    scene.pauseButton = pauseObj->AddComponent<RoundButton>();
    engine::SceneObject* helpObj = Rect(w, "HowToPlayBtn", canvasObj, {400.0f, 80.0f}, {80.0f, 80.0f});
    Image(helpObj, "help_button")->raycastTarget = true;
    scene.howToPlayButton = helpObj->AddComponent<RoundButton>();

    engine::SceneObject* tips = Rect(w, "Tips", canvasObj);
    engine::SceneObject* timeOver = Tip(w, "TimeOver", tips, "tip_time_over", false);
    engine::SceneObject* outSpace = Tip(w, "OutSpace", tips, "tip_out_space", false);
    engine::SceneObject* complete = Tip(w, "GameComplete", tips, "tip_complete", false);
    engine::SceneObject* timeTip = Tip(w, "TimeTip", tips, "tip_time", true);
    engine::SceneObject* startCountdown = Tip(w, "StartCountdown", tips, "tip_digit", true);
    engine::SceneObject* startGo = Tip(w, "StartGo", tips, "tip_go", false);

    // Effects.
    engine::SceneObject* effects = Rect(w, "Effects", canvasObj);
    engine::SceneObject* flyParent = Rect(w, "FlyTxt", effects);
    engine::SceneObject* flyPool = Rect(w, "FlyTxtPool", effects);
    engine::SceneObject* flyTemplate = Rect(w, "FlyTxtTemplate", templates, {}, {120.0f, 60.0f});
    Label(flyTemplate, "0");
    engine::SceneObject* particles = Rect(w, "Particles", effects);
    engine::SceneObject* explosionPool = Rect(w, "ExplosionPool", effects);
    engine::SceneObject* boomPool = Rect(w, "BoomPool", effects);
    engine::SceneObject* explosionTemplate = Rect(w, "Explosion", templates, {}, {160.0f, 160.0f});
    Image(explosionTemplate, "fx_explosion");
    engine::SceneObject* boomTemplate = Rect(w, "BoomExplosion", templates, {}, {320.0f, 320.0f});
    Image(boomTemplate, "fx_boom");

    // Components, wired before they wake.
    auto* board = root->AddComponent<BubbleSystem>();
    board->systemAsset = asset;
    board->singleBubbleTemplate = templateBubble;
    board->bubbleParentRect = bubbles;
    board->bubblePoolRect = pool;
    board->bubbleSpriteArray = {"bubble_blue", "bubble_green", "bubble_pink", "bubble_purple",
                                "bubble_red",  "bubble_yellow", "bubble_rainbow", "bubble_boom"};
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
    countdown->timeOverRect = timeOver;
    countdown->outSpaceRect = outSpace;
    countdown->gameCompleteRect = complete;
    countdown->outSpaceLineObj = outLine;
    countdown->timeTipRect = timeTip;
    countdown->startCountdownRect = startCountdown;
    countdown->startGoRect = startGo;
    scene.countdown = countdown;

    auto* score = root->AddComponent<ScoreSystem>();
    score->scoreTxtPro = scoreText;
    scene.score = score;

    auto* flyTxt = effects->AddComponent<FlyTxt>();
    flyTxt->flyTxtParentRect = flyParent;
    flyTxt->flyTxtPoolRect = flyPool;
    flyTxt->flyTxtTemplate = flyTemplate;
    scene.flyTxt = flyTxt;

    auto* flyParticle = effects->AddComponent<FlyParticle>();
    flyParticle->templateRect_explosion = explosionTemplate;
    flyParticle->templateRect_boom = boomTemplate;
    flyParticle->parentRect = particles;
    flyParticle->explosionPoolRect = explosionPool;
    flyParticle->boomPoolRect = boomPool;
    scene.flyParticle = flyParticle;

    auto* shooter = shooterObj->AddComponent<ShottingLine>();
    shooter->shottingDotImg = dotTemplate;
    shooter->detectPositionRect = detect;
    shooter->shottingLineDotParent = dotParent;
    shooter->shottingLineContent = content;
    shooter->shottingLineDotPool = dotPool;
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
    shooter->changeShotSingBubbleBtn = scene.swapButton;
    scene.shooter = shooter;

    auto* changeBtn = swapObj->AddComponent<ChangeShotBtn>();
    changeBtn->bubble_StartShotRect = startRect;
    changeBtn->bubble_ChangeRect = changeRect;
    scene.changeShotBtn = changeBtn;

    root->SetActive(true);
    return scene;
}

}  // namespace zintra
