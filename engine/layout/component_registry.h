#pragma once
// Component types that layout templates can name, each with the fields it reads from JSON. The
// engine registers its UI components; the game adds its own with Register before loading
// layouts. A reader reports the first bad field as an error; fields it does not know are errors
// too, so a typo in content is found when the layout loads rather than on screen.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/math.h"
#include "engine/base/color.h"

namespace engine {

class AssetSource;
class Component;
class SceneObject;
class Sprite;
class Texture;

// What a field reader may need beyond the JSON: assets, and references to other objects that
// are resolved once the whole tree exists.
class LayoutContext {
public:
    virtual ~LayoutContext() = default;
    // Missing assets are logged and give null; the element then draws without them.
    virtual std::shared_ptr<const Sprite> LoadSprite(const std::string& assetPath) = 0;
    virtual std::shared_ptr<const Texture> LoadTexture(const std::string& assetPath) = 0;
    // Runs `bind`, once the tree is built, with the object at `path` below the object whose
    // component is being read ("" is that object), or below the template's root when the path
    // starts with '/' ("/" is the root). A path that names nothing, or a bind that returns false,
    // makes the layout fail.
    virtual void BindObject(const std::string& path, std::function<bool(SceneObject&)> bind) = 0;
    // The same for an active object of the world outside the template, by name (a camera, say).
    virtual void BindSceneObject(const std::string& name, std::function<bool(SceneObject&)> bind) = 0;
};

// Value readers shared by field readers. Each throws LayoutError with a message naming the field.
struct LayoutError {
    std::string message;
};
namespace layout_values {
float Float(const nlohmann::ordered_json& v, std::string_view field);
int Int(const nlohmann::ordered_json& v, std::string_view field);
bool Bool(const nlohmann::ordered_json& v, std::string_view field);
std::string String(const nlohmann::ordered_json& v, std::string_view field);
Vec2 Vector2(const nlohmann::ordered_json& v, std::string_view field);
Vec3 Vector3(const nlohmann::ordered_json& v, std::string_view field);
// "#RRGGBB", "#RRGGBBAA" or [r, g, b] / [r, g, b, a] in 0..1.
Color ColorValue(const nlohmann::ordered_json& v, std::string_view field);
// One of `names`, by name; its index.
int Enum(const nlohmann::ordered_json& v, std::string_view field, const std::vector<std::string_view>& names);
}  // namespace layout_values

class ComponentRegistry {
public:
    // Adds the component to the object and applies one field; returns false for an unknown field.
    using Create = std::function<Component*(SceneObject&)>;
    using ApplyField = std::function<bool(Component&, const std::string& field, const nlohmann::ordered_json& value,
                                          LayoutContext& context)>;

    // The registry with the engine's UI components (Canvas, CanvasGroup, Camera, EventSystem,
    // Image, RawImage, Text, Button, Slider).
    static ComponentRegistry& Shared();

    void Register(std::string typeName, Create create, ApplyField apply);
    bool Has(std::string_view typeName) const;
    // Adds the named component and applies its fields; throws LayoutError on any problem.
    Component* Instantiate(std::string_view typeName, SceneObject& object, const nlohmann::ordered_json& fields,
                           LayoutContext& context) const;

private:
    struct Entry {
        Create create;
        ApplyField apply;
    };
    std::map<std::string, Entry, std::less<>> types_;
};

void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace engine
