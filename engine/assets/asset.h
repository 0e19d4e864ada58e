#pragma once
// Loaded assets. They are plain CPU-side data: a renderer uploads textures on first use and an
// audio backend decodes clips, so one asset serves the window, the headless runner and the tests.
// Assets are shared (std::shared_ptr) between the package that produced them and every user.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/math.h"

namespace engine {

enum class AssetType { Text, Texture, Sprite, Atlas, AudioClip, Layout, Manifest };

std::string_view AssetTypeName(AssetType type);

class Asset {
public:
    explicit Asset(std::string assetName) : name(std::move(assetName)) {}
    virtual ~Asset() = default;
    virtual AssetType type() const = 0;

    // Frees the asset's data: a package unloaded together with the objects taken out of it
    // destroys them, and whoever still holds one then sees an empty asset. Main thread only.
    virtual void Destroy() { destroyed = true; }

    std::string name;  // file name without folder and extension, as callers ask for it
    bool destroyed = false;
};

// Any file: its bytes, and the same bytes read as UTF-8 text.
class TextAsset final : public Asset {
public:
    TextAsset(std::string assetName, std::vector<std::uint8_t> data)
        : Asset(std::move(assetName)), bytes(std::move(data)) {}
    AssetType type() const override { return AssetType::Text; }
    void Destroy() override { Asset::Destroy(); bytes = {}; }
    std::string text() const { return {bytes.begin(), bytes.end()}; }

    std::vector<std::uint8_t> bytes;
};

// Decoded image: 8-bit RGBA, straight alpha, rows from the top.
class Texture final : public Asset {
public:
    using Asset::Asset;
    AssetType type() const override { return AssetType::Texture; }
    void Destroy() override { Asset::Destroy(); width = height = 0; rgba = {}; }

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;  // in texture pixels, y from the top
};

// A region of a texture; the whole texture for a plain PNG.
class Sprite final : public Asset {
public:
    using Asset::Asset;
    AssetType type() const override { return AssetType::Sprite; }
    void Destroy() override { Asset::Destroy(); texture.reset(); rect = {}; }

    std::shared_ptr<const Texture> texture;
    PixelRect rect;
    Vec2 pivot{0.5f, 0.5f};  // normalised, from the bottom-left like UI pivots
};

// One texture and the named sprites cut from it.
class Atlas final : public Asset {
public:
    using Asset::Asset;
    AssetType type() const override { return AssetType::Atlas; }
    void Destroy() override { Asset::Destroy(); texture.reset(); sprites.clear(); }
    std::shared_ptr<const Sprite> Find(std::string_view spriteName) const;

    std::shared_ptr<const Texture> texture;
    std::vector<std::shared_ptr<const Sprite>> sprites;
};

// Encoded sound; the audio backend decodes it. format is the lower-case extension without dot.
class AudioClip final : public Asset {
public:
    AudioClip(std::string assetName, std::string clipFormat, std::vector<std::uint8_t> data)
        : Asset(std::move(assetName)), format(std::move(clipFormat)), bytes(std::move(data)) {}
    AssetType type() const override { return AssetType::AudioClip; }
    void Destroy() override { Asset::Destroy(); bytes = {}; }

    std::string format;
    std::vector<std::uint8_t> bytes;
};

// A tree of scene objects to instantiate; the UI layer gives the JSON its meaning.
class LayoutTemplate final : public Asset {
public:
    LayoutTemplate(std::string assetName, nlohmann::ordered_json tree)
        : Asset(std::move(assetName)), root(std::move(tree)) {}
    AssetType type() const override { return AssetType::Layout; }
    void Destroy() override { Asset::Destroy(); root = nullptr; }

    nlohmann::ordered_json root;
};

// The package manifest, kept as its JSON; the package system reads its meaning.
class ManifestAsset final : public Asset {
public:
    ManifestAsset(std::string assetName, nlohmann::ordered_json data)
        : Asset(std::move(assetName)), json(std::move(data)) {}
    AssetType type() const override { return AssetType::Manifest; }
    void Destroy() override { Asset::Destroy(); json = nullptr; }

    nlohmann::ordered_json json;
};

// Checked downcast: empty when the asset is absent or of another type.
template <class T> std::shared_ptr<T> AssetAs(const std::shared_ptr<Asset>& asset) {
    return std::dynamic_pointer_cast<T>(asset);
}

}  // namespace engine
