/*
 * Connects the round's image, text and button elements to the engine's drawing, pointer events and
 * layout loading. When an element is drawn, its byte colour, and for images also the sprite name
 * and fill, goes into the engine's own fields before the engine fills the mesh. Engine pointer
 * events and direct calls meet in one handler runner, so both pass the same enabled and
 * interactable check. The installed sprite table is one shared pointer that images compare against
 * to notice a new set.
 */
#include "src/round/scene/round_ui.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/layout/component_registry.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_utility.h"
#include "engine/ui/ui_graph.h"

namespace zintra {

namespace {

std::shared_ptr<const RoundSpriteTable>& Sprites() {
    static std::shared_ptr<const RoundSpriteTable> sprites;
    return sprites;
}

const UiCamera* Live(const UiCamera* camera) { return engine::Camera::IsLive(camera) ? camera : nullptr; }

void RunAll(const RoundButton& b, const std::vector<std::function<void()>>& handlers) {
    // Checked once per event: a handler that disables the button does not stop the handlers after
    // it.
    if (!b.isActiveAndEnabled() || !b.IsInteractable()) return;
    // Copy: a handler may add handlers.
    auto copy = handlers;
    // Handlers added meanwhile run from the next event on. Empty ones are skipped because calling
    // an empty std::function throws.
    for (auto& h : copy)
        if (h) h();
}

}  // namespace

void InstallRoundSprites(std::shared_ptr<const RoundSpriteTable> sprites) { Sprites() = std::move(sprites); }

// Null both when no table is installed and when the name is unknown.
std::shared_ptr<const engine::Sprite> FindRoundSprite(std::string_view name) {
    const auto& table = Sprites();
    if (!table) return nullptr;
    auto it = table->find(std::string(name));
    return it == table->end() ? nullptr : it->second;
}

void RoundImage::PopulateMesh(engine::UIMesh& mesh, const engine::MeshContext& context) {
    // Looked up again only when the name or the installed set changed.
    if (resolved_name_ != sprite || resolved_from_ != Sprites()) {
        // A name that is not found stores null and is remembered too, so it is not searched for
        // again on each draw.
        engine::Image::sprite = FindRoundSprite(sprite);
        resolved_name_ = sprite;
        // Holding the table keeps it alive, so a newly installed one cannot reuse its address and
        // pass for the old set.
        resolved_from_ = Sprites();
    }
    // Copied on each draw because the round writes its fields directly, with no setter to pass a
    // change on.
    engine::Image::color = color.ToColor();
    SetFillAmount(fillAmount);
    engine::Image::PopulateMesh(mesh, context);
}

void RoundText::PopulateMesh(engine::UIMesh& mesh, const engine::MeshContext& context) {
    engine::Text::color = color.ToColor();
    engine::Text::PopulateMesh(mesh, context);
}

void RoundButton::PointerDown() { RunAll(*this, onPointerDown); }
void RoundButton::PointerUp() { RunAll(*this, onPointerUp); }
void RoundButton::Click() { RunAll(*this, onClick); }

// Each of the three calls checks the button again, so a press handler that disables it also stops
// the release and the click.
void RoundButton::Tap() {
    PointerDown();
    PointerUp();
    Click();
}

// The engine's handler runs first, then the round's. A direct PointerDown() skips the engine's
// part.
void RoundButton::OnPointerDown(engine::PointerEventData& data) {
    engine::Button::OnPointerDown(data);
    PointerDown();
}

void RoundButton::OnPointerUp(engine::PointerEventData& data) {
    engine::Button::OnPointerUp(data);
    PointerUp();
}

void RoundButton::OnPointerClick(engine::PointerEventData& data) {
    engine::Button::OnPointerClick(data);
    Click();
}

engine::Vec2 WorldToScreen(engine::Vec2 world, const UiCamera* camera) {
    return engine::UIRectUtility::WorldToScreenPoint(Live(camera), {world.x, world.y, 0.0f});
}

engine::Vec2 ScreenPointToLocalPoint(const engine::SceneObject& rect, engine::Vec2 screen, const UiCamera* camera) {
    engine::Vec2 local;
    // A failed conversion returns a default Vec2, which the caller cannot tell from a real point
    // with those coordinates.
    if (!engine::UIRectUtility::ScreenPointToLocalPointInRectangle(rect.transform(), screen, Live(camera), local))
        return {};
    return local;
}

std::vector<engine::SceneObject*> RaycastAllUi(engine::World& world, engine::Vec2 screen, const UiCamera*) {
    std::vector<engine::RaycastResult> results;
    engine::EventSystem* events = engine::EventSystem::current();
    // The current event system may belong to another world, whose elements must not be returned
    // here. In that case a temporary graph is built for this one query.
    if (events && &events->world() == &world) {
        results = events->RaycastAll(screen);
    } else {
        engine::UIGraph graph;
        graph.Build(world);
        graph.Raycast(screen, results);
    }
    std::vector<engine::SceneObject*> hits;
    hits.reserve(results.size());
    for (const auto& r : results) hits.push_back(r.sceneObject);
    return hits;
}

void RegisterRoundUiComponents(engine::ComponentRegistry& registry) {
    using Json = nlohmann::ordered_json;
    namespace lv = engine::layout_values;
    registry.Register(
        "RoundImage", [](engine::SceneObject& o) -> engine::Component* { return o.AddComponent<RoundImage>(); },
        [](engine::Component& c, const std::string& f, const Json& v, engine::LayoutContext&) {
            // The cast relies on the factory above having made the component. Returning false
            // reports a field this element does not know.
            auto& i = static_cast<RoundImage&>(c);
            if (f == "sprite") i.sprite = lv::String(v, f);
            else if (f == "color") i.color = Rgba::FromColor(lv::ColorValue(v, f));
            else if (f == "fillAmount") i.fillAmount = lv::Float(v, f);
            else if (f == "raycastTarget") i.raycastTarget = lv::Bool(v, f);
            else return false;
            return true;
        });
    registry.Register(
        "RoundText", [](engine::SceneObject& o) -> engine::Component* { return o.AddComponent<RoundText>(); },
        [](engine::Component& c, const std::string& f, const Json& v, engine::LayoutContext&) {
            // Results of lv::Enum are cast straight to the engine's enums, so the order of the
            // names must stay matched to the enumerators. The outline colour goes to the engine
            // unchanged, while the text colour is first reduced to bytes.
            auto& t = static_cast<RoundText&>(c);
            if (f == "text") t.text = lv::String(v, f);
            else if (f == "color") t.color = Rgba::FromColor(lv::ColorValue(v, f));
            else if (f == "fontSize") t.fontSize = lv::Int(v, f);
            else if (f == "font") t.font = lv::String(v, f);
            else if (f == "alignment")
                t.alignment = static_cast<engine::TextAnchor>(lv::Enum(
                    v, f, {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
                           "LowerLeft", "LowerCenter", "LowerRight"}));
            else if (f == "horizontalOverflow")
                t.horizontalOverflow = static_cast<engine::HorizontalWrapMode>(lv::Enum(v, f, {"Wrap", "Overflow"}));
            else if (f == "outlineColor") t.outlineColor = lv::ColorValue(v, f);
            else if (f == "outlineWidth") t.outlineWidth = lv::Float(v, f);
            else return false;
            return true;
        });
    registry.Register(
        "RoundButton", [](engine::SceneObject& o) -> engine::Component* { return o.AddComponent<RoundButton>(); },
        [](engine::Component& c, const std::string& f, const Json& v, engine::LayoutContext&) {
            auto& b = static_cast<RoundButton&>(c);
            if (f == "interactable") b.interactable = lv::Bool(v, f);
            else if (f == "transition")
                b.transition = static_cast<engine::SelectableTransition>(lv::Enum(v, f, {"None", "ColorTint"}));
            else return false;
            return true;
        });
}

}  // namespace zintra
