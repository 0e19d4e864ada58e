#pragma once
// The round's UI elements: the engine's elements, seen the way the round writes them. The round
// logic names sprites by their names in the round's sprite set and colours as bytes, so what it
// computes never depends on textures, fonts or the screen; the engine's renderer turns those
// values into its own sprite and colour when it draws. Hits and pointer events come from the
// engine's event system, and only the round's own handlers decide what a press does.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/math.h"
#include "engine/ui/button.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/base/color.h"

namespace engine {
class ComponentRegistry;
class SceneObject;
class World;
}  // namespace engine

namespace zintra {

struct Rgba {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Rgba&) const = default;
    engine::Color ToColor() const { return engine::Color::FromRGBA8(r, g, b, a); }
    static Rgba FromColor(const engine::Color& c) {
        return {engine::Color::ToByte(c.r), engine::Color::ToByte(c.g), engine::Color::ToByte(c.b),
                engine::Color::ToByte(c.a)};
    }
};

using UiCamera = engine::Camera;
using RoundCanvas = engine::Canvas;

// The sprites round images draw, by name. Installed by whoever shows the round (the game at
// start-up, a screenshot test); without one, images draw their plain colour.
using RoundSpriteTable = std::unordered_map<std::string, std::shared_ptr<const engine::Sprite>>;
void InstallRoundSprites(std::shared_ptr<const RoundSpriteTable> sprites);
std::shared_ptr<const engine::Sprite> FindRoundSprite(std::string_view name);

// An image element. `sprite`, `color` and `fillAmount` are the round's values; they stand in
// front of the engine image's own fields of those names and are copied into them when drawn.
class RoundImage : public engine::Image {
public:
    RoundImage() { raycastTarget = false; }

    std::string sprite;
    Rgba color;
    float fillAmount = 1.0f;

    void PopulateMesh(engine::UIMesh& mesh, const engine::MeshContext& context) override;

private:
    std::string resolved_name_;
    std::shared_ptr<const RoundSpriteTable> resolved_from_;
};

// A text label, centred and on one line unless its layout says otherwise.
class RoundText : public engine::Text {
public:
    RoundText() {
        alignment = engine::TextAnchor::MiddleCenter;
        horizontalOverflow = engine::HorizontalWrapMode::Overflow;
        fontSize = 44;
    }

    Rgba color;

    void PopulateMesh(engine::UIMesh& mesh, const engine::MeshContext& context) override;
};

// A button: pointer down/up and click handlers, run in the order they were added. Disabled,
// inactive or non-interactable buttons ignore presses. The event system calls the same handlers
// as the direct calls do.
class RoundButton : public engine::Button {
public:
    std::vector<std::function<void()>> onPointerDown;
    std::vector<std::function<void()>> onPointerUp;
    std::vector<std::function<void()>> onClick;

    void PointerDown();
    void PointerUp();
    void Click();
    // One tap of a finger: down, up, click. The swap button arms on the press and swaps on the
    // click, so every program that swaps for a player (the bot, the simulator, the verifier, the
    // viewer) taps through here: a tap made otherwise would not be the player's swap, and the
    // verifier would time another swap than the one the record was played with.
    void Tap();

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnPointerClick(engine::PointerEventData& data) override;
};

// Local point of `rect` under a screen position, through `camera` (null or gone: screen = world).
engine::Vec2 ScreenPointToLocalPoint(const engine::SceneObject& rect, engine::Vec2 screen, const UiCamera* camera);
engine::Vec2 WorldToScreen(engine::Vec2 world, const UiCamera* camera);

// Every UI element under the screen point, topmost first: the world's event system answers when
// it has one, otherwise the same query runs on its own (a headless round without an event
// system). Each canvas converts through its own camera; `camera` is kept for the callers.
std::vector<engine::SceneObject*> RaycastAllUi(engine::World& world, engine::Vec2 screen, const UiCamera* camera);


// Lets layout templates name RoundImage, RoundText and RoundButton.
void RegisterRoundUiComponents(engine::ComponentRegistry& registry);

}  // namespace zintra
