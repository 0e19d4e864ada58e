/*
 * Turns a JSON template into live scene objects. Loading by name fetches the template and ends,
 * like the in-memory forms, in InstantiateDocument, which checks the format and drives one
 * LayoutBuild through two passes: Build creates the objects and reads their fields, queuing
 * references as binds, and ResolveBinds then runs the queue against the finished tree. A
 * LayoutError from any depth ends up in InstantiateDocument, which destroys the partial tree and
 * returns the message with the place being read. The loader keeps templates alive between calls,
 * but sprites and textures only by weak reference.
 */
#include "engine/layout/layout_loader.h"

#include <functional>
#include <vector>

#include "engine/assets/asset_source.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

using Json = nlohmann::ordered_json;
using namespace layout_values;

// A new path, a failed one and a sprite that nobody holds any more look the same here: the weak
// pointer locks to null and the sprite is loaded. The cache key is the full path, with any "#name"
// part.
std::shared_ptr<const Sprite> LayoutLoader::FindSprite(const std::string& assetPath) {
    if (auto cached = sprites_[assetPath].lock()) return cached;
    std::shared_ptr<const engine::Sprite> sprite;
    if (!source_) {
        LogError("layout: no asset source for sprite \"" + assetPath + "\"");
        return nullptr;
    }
    // "Atlas/path.png#name" picks one sprite of an atlas.
    if (auto hash = assetPath.find('#'); hash != std::string::npos) {
        // For "icons.png#star" this loads the atlas "icons.png" and asks it for "star".
        if (auto atlas = AssetAs<Atlas>(source_->Load(assetPath.substr(0, hash), AssetType::Atlas)))
            sprite = atlas->Find(assetPath.substr(hash + 1));
    } else {
        sprite = AssetAs<engine::Sprite>(source_->Load(assetPath, AssetType::Sprite));
    }
    if (!sprite) LogError("layout: sprite \"" + assetPath + "\" is missing; the element draws without it");
    // Storing null leaves an entry that never locks, so a missing sprite is tried, and logged,
    // again at the next request.
    sprites_[assetPath] = sprite;
    return sprite;
}

// Works like FindSprite without the atlas form. Having no source counts as a missing texture.
std::shared_ptr<const Texture> LayoutLoader::FindTexture(const std::string& assetPath) {
    if (auto cached = textures_[assetPath].lock()) return cached;
    std::shared_ptr<const engine::Texture> texture =
        source_ ? AssetAs<engine::Texture>(source_->Load(assetPath, AssetType::Texture)) : nullptr;
    if (!texture) LogError("layout: texture \"" + assetPath + "\" is missing; the element draws without it");
    textures_[assetPath] = texture;
    return texture;
}

// One instantiation: the objects made so far and the references still to resolve.
class LayoutBuild final : public LayoutContext {
public:
    LayoutBuild(LayoutLoader& loader, World& world) : loader_(loader), world_(world) {}

    std::shared_ptr<const engine::Sprite> LoadSprite(const std::string& path) override { return loader_.FindSprite(path); }
    std::shared_ptr<const engine::Texture> LoadTexture(const std::string& path) override { return loader_.FindTexture(path); }
    void BindObject(const std::string& path, std::function<bool(SceneObject&)> bind) override {
        // The place is stored with the reference, because current_ and where_ will have moved on
        // to other objects when the bind runs.
        binds_.push_back({current_, path, where_, false, std::move(bind)});
    }
    void BindSceneObject(const std::string& name, std::function<bool(SceneObject&)> bind) override {
        binds_.push_back({current_, name, where_, true, std::move(bind)});
    }

    SceneObject* Build(const Json& node, SceneObject* parent, const std::string& path, int depth);
    // The object (and component) being read when an error came up.
    const std::string& where() const { return where_; }
    void ResolveBinds();

    // Must be set before Build, which dereferences it for each component.
    const ComponentRegistry* registry = nullptr;
    SceneObject* root = nullptr;  // the partial tree, for cleanup after an error

private:
    struct Bind {
        SceneObject* from;
        std::string path;
        std::string where;
        bool inWorld;
        std::function<bool(SceneObject&)> fn;
    };
    void ApplyRect(SceneObject& o, const Json& rect);

    LayoutLoader& loader_;
    World& world_;
    SceneObject* current_ = nullptr;
    std::string where_;
    std::vector<Bind> binds_;
};

// Takes the known keys in a fixed order, whatever order the template lists them in. A key that is
// absent leaves the transform's value alone.
void LayoutBuild::ApplyRect(SceneObject& o, const Json& rect) {
    if (!rect.is_object()) throw LayoutError{"field \"rect\" must be an object"};
    Transform& t = o.transform();
    // Anchors, pivot and size first: the anchored position is measured against them.
    for (const char* key : {"anchorMin", "anchorMax", "pivot", "sizeDelta"})
        if (rect.contains(key)) {
            const Vec2 v = Vector2(rect[key], key);
            if (std::string_view(key) == "anchorMin") t.anchorMin = v;
            else if (std::string_view(key) == "anchorMax") t.anchorMax = v;
            else if (std::string_view(key) == "pivot") t.pivot = v;
            else t.sizeDelta = v;
        }
    for (auto it = rect.begin(); it != rect.end(); ++it)
        if (it.key() != "anchorMin" && it.key() != "anchorMax" && it.key() != "pivot" && it.key() != "sizeDelta" &&
            it.key() != "anchoredPosition")
            throw LayoutError{"rect has no field \"" + it.key() + "\""};
    if (rect.contains("anchoredPosition")) t.SetAnchoredPosition(Vector2(rect["anchoredPosition"], "anchoredPosition"));
}

// Creates the object for one node, reads its fields, then its components, then recurses into its
// children. The root has depth 0, so a node at depth 64 is still built and one at 65 throws.
SceneObject* LayoutBuild::Build(const Json& node, SceneObject* parent, const std::string& path, int depth) {
    if (depth > LayoutLoader::kMaxDepth) throw LayoutError{"objects nest deeper than " + std::to_string(LayoutLoader::kMaxDepth)};
    if (!node.is_object()) throw LayoutError{"an object must be a JSON object"};
    // operator[] on a const JSON object requires the key to exist, hence the contains test before
    // such reads.
    if (!node.contains("name")) throw LayoutError{"an object has no \"name\""};
    const std::string name = String(node["name"], "name");
    // A child "Label" of the root "Panel" gives "Panel/Label". This path is for messages only; it
    // includes the root's name, while bind paths start below the root.
    const std::string here = path.empty() ? name : path + "/" + name;
    where_ = here;
    SceneObject* o = world_.CreateObject(name, parent);
    if (!parent) {
        o->SetActive(false);  // a root: nothing wakes until the whole tree is ready
        // Recorded before any field is read, so that an error further down can still find the tree
        // to destroy.
        root = o;
    }
    current_ = o;
    bool active = true;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "name" || key == "components" || key == "children") continue;
        if (key == "active") active = Bool(v, key);
        else if (key == "tag") o->tag = String(v, key);
        else if (key == "layer") {
            // A layer is given by name or by number, and both pass through the same range check.
            const int layer = v.is_string() ? Layers::NameToLayer(v.get<std::string>()) : Int(v, key);
            if (layer < 0 || layer >= Layers::kCount) throw LayoutError{"field \"layer\" names no layer"};
            o->SetLayer(layer);
        } else if (key == "position") o->transform().localPosition = Vector3(v, key);
        else if (key == "rotation") o->transform().localRotationZ = Float(v, key);
        else if (key == "scale") {
            Vec3 s = Vector3(v, key);
            // Vector3 fills a missing z with 0, which would flatten a scale, so [2, 2] is turned
            // into (2, 2, 1).
            if (v.size() == 2) s.z = 1.0f;
            o->transform().localScale = s;
        } else if (key == "rect") ApplyRect(*o, v);
        else throw LayoutError{"object has no field \"" + key + "\""};
    }
    // A root stays inactive here whatever its "active" says; InstantiateDocument applies that flag
    // once the references are resolved.
    if (parent) o->SetActive(active);
    if (node.contains("components")) {
        const Json& list = node["components"];
        if (!list.is_array()) throw LayoutError{"field \"components\" must be an array"};
        for (const Json& c : list) {
            if (!c.is_object() || !c.contains("type")) throw LayoutError{"a component needs a \"type\""};
            const std::string type = String(c["type"], "type");
            where_ = here + " (" + type + ")";
            current_ = o;
            registry->Instantiate(type, *o, c, *this);
        }
    }
    if (node.contains("children")) {
        const Json& list = node["children"];
        if (!list.is_array()) throw LayoutError{"field \"children\" must be an array"};
        for (const Json& child : list) Build(child, o, here, depth + 1);
    }
    // The components and children have left their own places in where_.
    where_ = here;
    if (!parent) o->SetName(name);
    return o;
}

// Runs the binds in the order they were queued. "/" is the root, "/Panel/Fill" is looked up as
// "Panel/Fill" from the root, "Fill" from the object whose component asked for it, and "" is that
// object itself. With inWorld set the path is a plain object name.
void LayoutBuild::ResolveBinds() {
    for (Bind& b : binds_) {
        where_ = b.where;
        SceneObject* target = nullptr;
        if (b.inWorld) target = world_.Find(b.path);
        else if (!b.path.empty() && b.path.front() == '/')
            target = b.path.size() == 1 ? root : root->Find(std::string_view(b.path).substr(1));
        else target = b.path.empty() ? b.from : b.from->Find(b.path);
        if (!target)
            throw LayoutError{(b.inWorld ? "no active scene object named \"" : "no object at \"") + b.path + "\""};
        if (!b.fn(*target)) throw LayoutError{"\"" + b.path + "\" cannot be used there"};
    }
}

LayoutResult LayoutLoader::Instantiate(std::string_view name, World& world, SceneObject* parent) {
    // With folder "Layouts", the name "Shop" gives "Layouts/Shop.layout.json".
    const std::string path = folder.empty() ? std::string(name) + ".layout.json"
                                            : folder + "/" + std::string(name) + ".layout.json";
    if (!source_) return {nullptr, "layout \"" + std::string(name) + "\": no asset source"};
    // Parsed once: pools and lists instantiate the same small layout many times.
    std::shared_ptr<LayoutTemplate>& slot = templates_[path];
    if (!slot) slot = AssetAs<LayoutTemplate>(source_->Load(path, AssetType::Layout));
    // This copy keeps the template alive if ForgetTemplates is called during the instantiation. It
    // is also what gets tested below, since the erase leaves slot dangling.
    const std::shared_ptr<LayoutTemplate> layout = slot;
    if (!layout) templates_.erase(path);
    if (!layout) return {nullptr, "layout \"" + std::string(name) + "\" not found or unreadable at " + path};
    LayoutResult r = Instantiate(*layout, world, parent);
    if (!r) r.error = "layout \"" + std::string(name) + "\": " + r.error;
    return r;
}

LayoutResult LayoutLoader::Instantiate(const LayoutTemplate& layout, World& world, SceneObject* parent) {
    return InstantiateDocument(layout.root, world, parent);
}

LayoutResult LayoutLoader::InstantiateDocument(const Json& document, World& world, SceneObject* parent) {
    if (!document.is_object() || !document.contains("root"))
        return {nullptr, "a layout is an object with \"format\" and \"root\""};
    if (!document.contains("format") || !document["format"].is_number_integer() ||
        document["format"].get<int>() != kFormat)
        return {nullptr, "unsupported layout format (this build reads format " + std::to_string(kFormat) + ")"};
    LayoutBuild build(*this, world);
    build.registry = registry_;
    // Built as a root first, inactive, and only then moved under the parent: no component wakes
    // before every field and reference is set.
    SceneObject* root = nullptr;
    bool rootActive = true;
    try {
        const Json& node = document["root"];
        // Build reads the root's flag too but does not apply it, so it is taken from the document
        // here.
        if (node.is_object() && node.contains("active")) rootActive = Bool(node["active"], "active");
        root = build.Build(node, nullptr, "", 0);
        build.ResolveBinds();
    } catch (const LayoutError& e) {
        // The local root is assigned only when Build returns, so the partial tree is reached
        // through build.root. Only LayoutError is caught, so field readers have to report problems
        // with that type.
        if (build.root) world.DestroyImmediate(build.root);
        // The place is empty when the root node fails before its name is read; the message then
        // goes out without a prefix.
        return {nullptr, build.where().empty() ? e.message : build.where() + ": " + e.message};
    }
    if (parent) root->SetParent(parent, false);
    root->SetActive(rootActive);
    return {root, ""};
}

}  // namespace engine
