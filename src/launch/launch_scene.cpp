/*
 * Builds the launch object tree in code, from the root down to a placeholder picture, and attaches
 * GameLaunch last so that the layer it looks up by path is already there. The object names are
 * part of the contract: GameLaunch finds "UIRoot/TopLayer" and "Launch" by these strings.
 */
#include "src/launch/launch_scene.h"

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace zintra {

namespace {

// Anchors on the parent's opposite corners with no extra size make the object exactly as large as
// its parent, at whatever resolution.
void Stretch(engine::SceneObject* object) {
    object->transform().anchorMin = {0, 0};
    object->transform().anchorMax = {1, 1};
    object->transform().sizeDelta = {0, 0};
}

// The placeholder matches the launch view's background and title, so nothing flashes when the
// view replaces it.
void BuildPlaceholder(engine::World& world, engine::SceneObject* layer) {
    // InitLaunchTemplate destroys the child of this name once the real view exists; under another
    // name it would stay on screen.
    engine::SceneObject* placeholder = world.CreateObject("Launch", layer);
    Stretch(placeholder);
    engine::Image* background = placeholder->AddComponent<engine::Image>();
    background->color = engine::Color{0x14 / 255.0f, 0x21 / 255.0f, 0x3D / 255.0f, 1.0f};
    background->raycastTarget = false;
    engine::SceneObject* title = world.CreateObject("title", placeholder);
    title->transform().sizeDelta = {1000, 200};
    title->transform().SetAnchoredPosition({0, 330});
    engine::Text* text = title->AddComponent<engine::Text>();
    text->text = "ZINTRA";
    text->fontSize = 160;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->color = engine::Color{0xF0 / 255.0f, 0xC0 / 255.0f, 0x20 / 255.0f, 1.0f};
}

}  // namespace

GameLaunch* BuildLaunchScene(engine::World& world, const std::function<void(GameLaunch&)>& configure) {
    engine::SceneObject* launch = world.CreateObject("GameLaunch");
    engine::SceneObject* uiRoot = world.CreateObject("UIRoot", launch);
    engine::Canvas* canvas = uiRoot->AddComponent<engine::Canvas>();
    canvas->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1080, 1920};
    canvas->screenMatchMode = engine::ScreenMatchMode::Expand;
    engine::SceneObject* layer = world.CreateObject("TopLayer", uiRoot);
    Stretch(layer);
    BuildPlaceholder(world, layer);
    GameLaunch* component = launch->AddComponent<GameLaunch>();
    // An empty std::function throws when called, hence the test.
    if (configure) configure(*component);
    return component;
}

}  // namespace zintra
