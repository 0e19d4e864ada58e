/*
 * Turns type names and JSON fields from layout templates into configured components. Each name
 * maps to a pair of functions: one adds the component to an object, the other applies a single
 * field and returns false when it doesn't know it. Instantiate looks up the pair, creates the
 * component, then feeds it the fields one by one. Readers for types with common fields try their
 * own first and hand the rest to a shared helper. References to other objects go to the
 * LayoutContext as binds, to run once the tree exists.
 */
#include "engine/layout/component_registry.h"

#include "engine/assets/asset.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/modal_layer.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {

using Json = nlohmann::ordered_json;
using namespace layout_values;

// Built on the first call, with the engine's types registered before any caller sees it. It is
// never deleted, so it stays usable while other statics are destroyed at exit.
ComponentRegistry& ComponentRegistry::Shared() {
    static ComponentRegistry* shared = [] {
        auto* r = new ComponentRegistry;
        RegisterEngineComponents(*r);
        return r;
    }();
    return *shared;
}

// Registering a name again replaces both of its functions, so a later registration can override an
// engine type.
void ComponentRegistry::Register(std::string typeName, Create create, ApplyField apply) {
    types_[std::move(typeName)] = {std::move(create), std::move(apply)};
}

// The map's std::less<> comparator lets a string_view be looked up without building a std::string.
bool ComponentRegistry::Has(std::string_view typeName) const { return types_.find(typeName) != types_.end(); }

// Expects fields to be a JSON object, since key() is only defined for object iterators. A bad
// field throws after the component was added, and nothing here removes it, so the caller has to
// discard the object.
Component* ComponentRegistry::Instantiate(std::string_view typeName, SceneObject& object, const Json& fields,
                                          LayoutContext& context) const {
    auto it = types_.find(typeName);
    if (it == types_.end()) throw LayoutError{"unknown component type \"" + std::string(typeName) + "\""};
    Component* c = it->second.create(object);
    for (auto f = fields.begin(); f != fields.end(); ++f) {
        // The "type" key chose the component and is no field of it; passed on, it would be
        // rejected as unknown. A registered reader therefore can't have a field of that name.
        if (f.key() == "type") continue;
        if (!it->second.apply(*c, f.key(), f.value(), context))
            throw LayoutError{std::string(typeName) + " has no field \"" + f.key() + "\""};
    }
    return c;
}

namespace {

// Wraps a reader written for T in the untyped form the registry stores. The static_cast relies on
// apply being given a component made by the create function of the same entry, as Instantiate
// does.
template <class T> void Add(ComponentRegistry& r, const char* name,
                            std::function<bool(T&, const std::string&, const Json&, LayoutContext&)> apply) {
    r.Register(
        name, [](SceneObject& o) -> Component* { return o.AddComponent<T>(); },
        [apply](Component& c, const std::string& f, const Json& v, LayoutContext& ctx) {
            return apply(static_cast<T&>(c), f, v, ctx);
        });
}

bool ApplyGraphic(Graphic& g, const std::string& f, const Json& v) {
    if (f == "color") g.color = ColorValue(v, f);
    else if (f == "raycastTarget") g.raycastTarget = Bool(v, f);
    else return false;
    return true;
}

// Enum gives the position of the name in the list, which is cast straight to the enumeration:
// "ColorTint" becomes 1. Here and in the readers below, the list must follow the order of the
// enumerators' values.
bool ApplySelectable(Selectable& s, const std::string& f, const Json& v) {
    if (f == "interactable") s.interactable = Bool(v, f);
    else if (f == "transition") s.transition = static_cast<SelectableTransition>(Enum(v, f, {"None", "ColorTint"}));
    else if (f == "normalColor") s.colors.normalColor = ColorValue(v, f);
    else if (f == "highlightedColor") s.colors.highlightedColor = ColorValue(v, f);
    else if (f == "pressedColor") s.colors.pressedColor = ColorValue(v, f);
    else if (f == "disabledColor") s.colors.disabledColor = ColorValue(v, f);
    else return false;
    return true;
}

}  // namespace

void RegisterEngineComponents(ComponentRegistry& r) {
    Add<Canvas>(r, "Canvas", [](Canvas& c, const std::string& f, const Json& v, LayoutContext& ctx) {
        if (f == "renderMode") c.renderMode = static_cast<RenderMode>(Enum(v, f, {"ScreenSpaceOverlay", "ScreenSpaceCamera"}));
        else if (f == "worldCamera") {
            Canvas* canvas = &c;
            // The camera may be looked up only after this reader has returned, so the lambda keeps
            // a pointer to the canvas. An object without a Camera makes the bind return false,
            // which fails the layout.
            ctx.BindSceneObject(String(v, f), [canvas](SceneObject& o) {
                canvas->worldCamera = o.GetComponent<Camera>();
                return canvas->worldCamera != nullptr;
            });
        } else if (f == "planeDistance") c.planeDistance = Float(v, f);
        else if (f == "sortingOrder") c.sortingOrder = Int(v, f);
        else if (f == "uiScaleMode") c.uiScaleMode = static_cast<ScaleMode>(Enum(v, f, {"ConstantPixelSize", "ScaleWithScreenSize"}));
        else if (f == "referenceResolution") c.referenceResolution = Vector2(v, f);
        else if (f == "screenMatchMode")
            c.screenMatchMode = static_cast<ScreenMatchMode>(Enum(v, f, {"MatchWidthOrHeight", "Expand", "Shrink"}));
        else if (f == "matchWidthOrHeight") c.matchWidthOrHeight = Float(v, f);
        else if (f == "scaleFactor") c.scaleFactor = Float(v, f);
        else if (f == "letterbox") c.letterbox = Bool(v, f);
        else return false;
        return true;
    });
    Add<CanvasGroup>(r, "CanvasGroup", [](CanvasGroup& g, const std::string& f, const Json& v, LayoutContext&) {
        if (f == "alpha") g.alpha = Float(v, f);
        else if (f == "interactable") g.interactable = Bool(v, f);
        else if (f == "blocksRaycasts") g.blocksRaycasts = Bool(v, f);
        else return false;
        return true;
    });
    Add<Camera>(r, "Camera", [](Camera& c, const std::string& f, const Json& v, LayoutContext&) {
        if (f == "orthographicSize") c.orthographicSize = Float(v, f);
        else if (f == "backgroundColor") c.backgroundColor = ColorValue(v, f);
        else if (f == "clearFlags") c.clearFlags = static_cast<CameraClearFlags>(Enum(v, f, {"SolidColor", "Nothing"}));
        else if (f == "depth") c.depth = Float(v, f);
        else return false;
        return true;
    });
    // Has no fields to set: returning false makes any key besides "type" an error.
    Add<EventSystem>(r, "EventSystem", [](EventSystem&, const std::string&, const Json&, LayoutContext&) { return false; });
    Add<ModalLayer>(r, "ModalLayer", [](ModalLayer&, const std::string&, const Json&, LayoutContext&) { return false; });
    Add<Image>(r, "Image", [](Image& i, const std::string& f, const Json& v, LayoutContext& ctx) {
        if (f == "sprite") i.sprite = ctx.LoadSprite(String(v, f));
        else if (f == "fillAmount") i.SetFillAmount(Float(v, f));
        else return ApplyGraphic(i, f, v);
        return true;
    });
    Add<RawImage>(r, "RawImage", [](RawImage& i, const std::string& f, const Json& v, LayoutContext& ctx) {
        if (f == "texture") i.texture = ctx.LoadTexture(String(v, f));
        else if (f == "uvRect") {
            // The size is checked before indexing, as reading past the end of a const JSON array
            // is undefined. For example, [0, 0, 0.5, 1] sets uvWidth to 0.5 and uvHeight to 1.
            if (!v.is_array() || v.size() != 4) throw LayoutError{"field \"uvRect\" must be [x, y, width, height]"};
            i.uvX = Float(v[0], f);
            i.uvY = Float(v[1], f);
            i.uvWidth = Float(v[2], f);
            i.uvHeight = Float(v[3], f);
        } else return ApplyGraphic(i, f, v);
        return true;
    });
    // The alignment names run row by row, so the index is 3 * row + column: "MiddleCenter" is 3 *
    // 1 + 1 = 4. TextAnchor must keep that order.
    Add<Text>(r, "Text", [](Text& t, const std::string& f, const Json& v, LayoutContext&) {
        if (f == "text") t.text = String(v, f);
        else if (f == "font") t.font = String(v, f);
        else if (f == "fontSize") t.fontSize = Int(v, f);
        else if (f == "alignment")
            t.alignment = static_cast<TextAnchor>(Enum(v, f, {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
                                                               "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter",
                                                               "LowerRight"}));
        else if (f == "horizontalOverflow") t.horizontalOverflow = static_cast<HorizontalWrapMode>(Enum(v, f, {"Wrap", "Overflow"}));
        else if (f == "outlineColor") t.outlineColor = ColorValue(v, f);
        else if (f == "outlineWidth") t.outlineWidth = Float(v, f);
        else return ApplyGraphic(t, f, v);
        return true;
    });
    Add<Button>(r, "Button", [](Button& b, const std::string& f, const Json& v, LayoutContext&) {
        return ApplySelectable(b, f, v);
    });
    Add<Slider>(r, "Slider", [](Slider& s, const std::string& f, const Json& v, LayoutContext& ctx) {
        // Captured by the binds below, which can run after this reader returns, so the slider must
        // still exist then.
        Slider* slider = &s;
        if (f == "minValue") s.minValue = Float(v, f);
        else if (f == "maxValue") s.maxValue = Float(v, f);
        else if (f == "wholeNumbers") s.wholeNumbers = Bool(v, f);
        // Applied after the tree is built, so minValue and maxValue are known whatever the order.
        else if (f == "value") {
            // Parsed now, so a value of the wrong type is reported while the field is being read;
            // only setting it waits. The empty path names the slider's own object, and the lambda
            // ignores the object it is given.
            const float value = Float(v, f);
            ctx.BindObject("", [slider, value](SceneObject&) {
                slider->SetValueWithoutNotify(value);
                return true;
            });
        } else if (f == "fillRect")
            ctx.BindObject(String(v, f), [slider](SceneObject& o) { return slider->SetFillRect(&o); });
        else if (f == "handleRect")
            ctx.BindObject(String(v, f), [slider](SceneObject& o) { return slider->SetHandleRect(&o); });
        else return ApplySelectable(s, f, v);
        return true;
    });
}

}  // namespace engine
