#pragma once
// A loaded package: every entry of its zip, decoded once on the loading thread, answered by name
// and type on the main thread. Entry names are asset paths ("Assets/AssetsPackage/UI/x.png");
// an asset can be asked for by that path, by its file name ("x.png") or by its asset name ("x").
//
// Asked for with a type other than the one it has, an asset answers empty. A PNG answers as
// Texture, as Sprite (the whole image) and, when a frame list "x.atlas.json" sits beside it, as
// Atlas; every other entry answers only as the type NaturalAssetType gives its path. No type
// (kAnyAssetType, the base object type) takes an entry as its natural type.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset.h"

namespace engine {

using AssetTypeFilter = std::optional<AssetType>;
inline constexpr AssetTypeFilter kAnyAssetType = std::nullopt;

class AssetPackage {
public:
    struct Entry {
        std::string path;                     // the zip entry name
        AssetType naturalType = AssetType::Text;
        std::shared_ptr<Asset> asset;          // as its natural type; empty when it failed to decode
        std::shared_ptr<Texture> texture;      // PNGs only
        std::shared_ptr<Atlas> atlas;          // PNGs with a frame list only
    };

    explicit AssetPackage(std::string name) : name_(std::move(name)) {}
    AssetPackage(const AssetPackage&) = delete;
    AssetPackage& operator=(const AssetPackage&) = delete;

    // Building (loading thread): entries in zip order; names must be unique.
    void AddEntry(Entry entry);

    const std::string& name() const { return name_; }
    bool isUnloaded() const { return unloaded_; }
    std::size_t entryCount() const { return entries_.size(); }
    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }

    // Empty when there is no such asset, it has another type, or the package was unloaded.
    std::shared_ptr<Asset> LoadAsset(std::string_view name, AssetTypeFilter type = kAnyAssetType) const;
    // Every asset of the type, in entry order.
    std::vector<std::shared_ptr<Asset>> LoadAllAssets(AssetTypeFilter type = kAnyAssetType) const;
    // An atlas's sprites; for any other asset the asset alone (a PNG: its whole sprite). Filtered
    // by type; empty when the asset is absent.
    std::vector<std::shared_ptr<Asset>> LoadAssetWithSubAssets(std::string_view name,
                                                               AssetTypeFilter type = kAnyAssetType) const;

    // Drops every entry. With `unloadAllLoadedObjects` the assets are destroyed too, also those
    // that callers took out and still hold; without it they stay valid for their holders.
    void Unload(bool unloadAllLoadedObjects);

private:
    const Entry* Find(std::string_view name) const;
    static std::shared_ptr<Asset> AsType(const Entry& e, AssetTypeFilter type);

    std::string name_;
    std::vector<Entry> entries_;
    // Lookups by path, by file name and by asset name; the first entry wins on a shared name.
    std::unordered_map<std::string, std::size_t> by_path_, by_file_, by_name_;
    bool unloaded_ = false;
};

}  // namespace engine
