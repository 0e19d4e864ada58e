/*
 * Builds bubble objects, keeps their pictures in step with their kind, and plays the burst that
 * ends with the object parked in the board's pool. Create lays out the object tree and CloneUnder
 * repeats it from a template; SetBubbleTypeArray stores a kind and has SetColor turn it into
 * sprite names from the board's list. The board and the effects are looked up through `round` at
 * each use and may be absent, in which case that step is skipped or falls back. The burst is a
 * task spread over several frames, and it undoes its own changes before the object goes inactive.
 */
#include "src/round/board/single_bubble.h"

#include <utility>

#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/circle_collider_2d.h"
#include "src/round/board/bubble_system.h"
#include "src/round/scene/fly_particle.h"
#include "src/round/scene/fly_txt.h"
#include "src/round/scene/round_fx.h"
#include "src/round/scene/round_ui.h"

namespace zintra {

engine::Transform& SingleBubble::bubbleRect() const { return transform(); }

void SingleBubble::SetBubbleTypeArray(const BubbleTypeArray& theTypeNums) {
    // Copied into the array's own storage: a pooled bubble takes a new kind without allocating.
    if (&theTypeNums != &typeArray) typeArray.assign(theTypeNums.begin(), theTypeNums.end());
    // Two plain colours are put in ascending order, so {3, 1} is stored as {1, 3} and a pair looks
    // the same whichever way it was given. An array led by rainbow or boom keeps its order.
    if (typeArray.size() > 1 && typeArray[0] != BubbleType::rainbow && typeArray[0] != BubbleType::boom &&
        typeArray[1] < typeArray[0])
        std::swap(typeArray[0], typeArray[1]);
    SetColor();
}

// Shows one or two kinds; with an empty array the images stay as they were.
void SingleBubble::SetColor() {
    const BubbleSystem* board = round.board();
    // Static because the lambda returns a reference, which must outlast the call.
    static const std::string kNoSprite;
    auto sprite = [&](BubbleType t) -> const std::string& {
        const int index = BubbleSpriteIndex(t);
        // No board, a kind without a picture (-1) and a list that is too short all give the empty
        // name instead of an out-of-range read.
        if (!board || index < 0 || index >= static_cast<int>(board->bubbleSpriteArray.size())) return kNoSprite;
        return board->bubbleSpriteArray[static_cast<std::size_t>(index)];
    };
    // For {1, 3} the right image shows sprite 3 whole and the left one covers half of it with
    // sprite 1.
    if (typeArray.size() == 2) {
        if (img_right) {
            img_right->sceneObject().SetActive(true);
            img_right->sprite = sprite(typeArray[1]);
        }
        if (img_left) {
            img_left->fillAmount = 0.5f;
            img_left->sprite = sprite(typeArray[0]);
        }
    } else if (typeArray.size() == 1) {
        if (img_left) {
            img_left->fillAmount = 1.0f;
            img_left->sprite = sprite(typeArray[0]);
        }
        if (img_right) img_right->sceneObject().SetActive(false);
    }
}

void SingleBubble::SetAnchoredPosition(engine::Vec2 thePos) { transform().SetAnchoredPosition(thePos); }
engine::Vec2 SingleBubble::GetAnchoredPosition() const { return transform().anchoredPosition(); }

void SingleBubble::SetLocation(int index_row, int index_line) {
    location[0] = index_row;
    location[1] = index_line;
}

void SingleBubble::BoobleBoom(int theBubbleScore) { StartTask(BoobleBoomAnimation(theBubbleScore)); }

engine::Task SingleBubble::BoobleBoomAnimation(int theBubbleScore) {
    const bool isBoom = firstType() == BubbleType::boom;
    if (auto* peer = round.flyParticle()) peer->ShowExplosion(&sceneObject(), isBoom);
    if (isBoom) {
        RoundFx::StartVibrate(VibrationKind::Strong);
        RoundFx::PlaySound("16");
    }
    // Off the Bubble layer while the burst runs; the layer is restored at the end.
    sceneObject().SetLayer(engine::Layers::Abyss);
    // Grows by 3 per second of game time. With frames of 0.04 s the scale goes 1.12, 1.24, 1.36,
    // so the third step passes 1.3 and ends it.
    struct Growth {
        const engine::Time* time;
        float scale = 1.0f;
        // One frame's growth; true once it is done.
        bool Step() {
            scale += time->deltaTime * 3.0f;
            return scale > 1.3f;
        }
    } growth{&world().time};
    co_await engine::NextFrame{};
    // Both branches advance the same Growth, so the rate and the end condition don't depend on
    // whether motion is shown.
    if (const BubbleSystem* board = round.board(); board && !board->isMotionShown) {
        // Nothing shows the growth: the scheduler takes its steps without resuming the task.
        co_await engine::UntilStepped(growth);
    } else {
        while (!growth.Step()) {
            if (allThingsObj) allThingsObj->transform().localScale = {growth.scale, growth.scale, 1.0f};
            co_await engine::NextFrame{};
        }
    }
    // Only the body is hidden and set back to normal size; the root keeps its place for the score
    // text and the wait.
    if (allThingsObj) {
        allThingsObj->transform().localScale = {1.0f, 1.0f, 1.0f};
        allThingsObj->SetActive(false);
    }
    if (auto* peer = round.flyTxt()) peer->ShowFlyScoreTxt(&sceneObject(), theBubbleScore);
    co_await engine::WaitForSeconds{0.5f};
    // The board is asked for again rather than held across the wait. Without one the object still
    // goes inactive, but under its old parent.
    if (BubbleSystem* board = round.board(); board && board->bubblePoolRect) {
        sceneObject().SetParent(board->bubblePoolRect, false);
        SetAnchoredPosition({0.0f, 0.0f});
    }
    if (allThingsObj) allThingsObj->SetActive(true);
    sceneObject().SetLayer(engine::Layers::Bubble);
    sceneObject().SetActive(false);
}

SingleBubble* SingleBubble::Create(engine::SceneObject* parent, const char* name, bool withCollider) {
    engine::World& world = parent->world();
    engine::SceneObject* root = world.CreateObject(name, parent);
    root->transform().sizeDelta = {100.0f, 100.0f};
    engine::SceneObject* body = world.CreateObject("AllThings", root);
    body->transform().sizeDelta = {100.0f, 100.0f};
    // The right picture draws first: the half-filled left one covers its left half.
    engine::SceneObject* right = world.CreateObject("ImgRight", body);
    right->transform().sizeDelta = {100.0f, 100.0f};
    engine::SceneObject* left = world.CreateObject("ImgLeft", body);
    left->transform().sizeDelta = {100.0f, 100.0f};
    // Hidden until SetColor gets a kind with two entries.
    right->SetActive(false);
    engine::SceneObject* trail = world.CreateObject("Trail", root);
    trail->SetActive(false);

    auto* bubble = root->AddComponent<SingleBubble>();
    bubble->allThingsObj = body;
    bubble->trailObj = trail;
    bubble->img_left = left->AddComponent<RoundImage>();
    bubble->img_right = right->AddComponent<RoundImage>();
    if (withCollider) {
        root->SetLayer(engine::Layers::Bubble);
        root->AddComponent<engine::CircleCollider2D>()->radius = 50.0f;
    } else {
        root->SetLayer(engine::Layers::UI);
    }
    return bubble;
}

// Copies the look and the round link, not the kind, location or search mark, so the caller sets
// those.
SingleBubble* SingleBubble::CloneUnder(const SingleBubble& templateBubble, engine::SceneObject* parent) {
    bool collider = templateBubble.sceneObject().GetComponent<engine::CircleCollider2D>() != nullptr;
    SingleBubble* b = Create(parent, templateBubble.sceneObject().name().c_str(), collider);
    b->round = templateBubble.round;
    b->sceneObject().transform().sizeDelta = templateBubble.sceneObject().transform().sizeDelta;
    if (templateBubble.img_left && b->img_left) {
        b->img_left->color = templateBubble.img_left->color;
        b->img_left->sprite = templateBubble.img_left->sprite;
    }
    // The right sprite is left out because SetColor assigns it before showing that image.
    if (templateBubble.img_right && b->img_right) b->img_right->color = templateBubble.img_right->color;
    b->sceneObject().SetActive(true);
    return b;
}

}  // namespace zintra
