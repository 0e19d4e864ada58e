#pragma once
// Instantiates layout templates: JSON trees of scene objects with their placement, components and
// values (the format is described in docs/layout-format.md). A layout is asked for by name and
// read from "<folder>/<name>.layout.json" of an asset source, so the same call serves a plain
// content folder today and resource packages later. The tree is built inactive and switched on
// once every field and reference is in place, so components wake up fully set. Any error leaves
// nothing behind and is returned with a message naming the object and field.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/asset.h"
#include "engine/layout/component_registry.h"

namespace engine {

class AssetSource;
class SceneObject;
class World;

struct LayoutResult {
    SceneObject* root = nullptr;  // null on failure
    std::string error;
    explicit operator bool() const { return root != nullptr; }
};

class LayoutLoader {
public:
    static constexpr int kFormat = 1;
    static constexpr int kMaxDepth = 64;

    // `source` may be null when only in-memory templates are instantiated. Neither is owned.
    explicit LayoutLoader(AssetSource* source, const ComponentRegistry& registry = ComponentRegistry::Shared())
        : source_(source), registry_(&registry) {}

    std::string folder = "Layouts";

    // By name, under `parent` (null: a root of the world). The template is read once and kept;
    // ForgetTemplates drops them (after content was updated, say).
    LayoutResult Instantiate(std::string_view name, World& world, SceneObject* parent = nullptr);
    LayoutResult Instantiate(const LayoutTemplate& layout, World& world, SceneObject* parent = nullptr);
    LayoutResult InstantiateDocument(const nlohmann::ordered_json& document, World& world, SceneObject* parent = nullptr);

    AssetSource* source() const { return source_; }
    void ForgetTemplates() { templates_.clear(); }

private:
    friend class LayoutBuild;
    std::shared_ptr<const engine::Sprite> FindSprite(const std::string& assetPath);
    std::shared_ptr<const engine::Texture> FindTexture(const std::string& assetPath);

    AssetSource* source_;
    const ComponentRegistry* registry_;
    std::map<std::string, std::shared_ptr<LayoutTemplate>> templates_;  // by asset path; failures retried
    std::map<std::string, std::weak_ptr<const engine::Sprite>> sprites_;
    std::map<std::string, std::weak_ptr<const engine::Texture>> textures_;
};

}  // namespace engine
