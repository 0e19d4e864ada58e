#pragma once
// The package manifest as the package manager and the updater see it: the package list, the
// dependencies and the content hashes. Every query answers the empty list (or a zero hash) while
// no manifest object is loaded.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/packages/asset_package.h"
#include "engine/packages/bundle_manifest.h"

namespace zintra {

class Manifest {
public:
    static constexpr const char* assetName = "AssetBundleManifest";

    Manifest();

    // No package: reported, the old state kept.
    void LoadFromAssetbundle(const std::shared_ptr<engine::AssetPackage>& assetbundle);
    const engine::AssetBundleManifest* assetbundleManifest() const { return manifest.get(); }

    int Length() const { return manifest ? static_cast<int>(manifest->size()) : 0; }
    std::vector<std::string> GetAllAssetBundleNames() const;
    std::vector<std::string> GetAllAssetBundlesWithVariant() const;
    std::vector<std::string> GetAllDependencies(std::string_view assetbundleName) const;
    std::vector<std::string> GetDirectDependencies(std::string_view assetbundleName) const;
    engine::Hash128 GetAssetBundleHash(std::string_view name) const;
    // Packages of `otherManifest` that this one does not list or lists with another hash, in
    // `otherManifest`'s order.
    std::vector<std::string> CompareTo(const Manifest& otherManifest) const;

    void SaveBytes(std::vector<uint8_t> bytes) { manifestBytes = std::move(bytes); }
    // Writes the saved bytes to the persistent manifest package path; nothing without bytes.
    void SaveToDiskCahce() const;

    std::shared_ptr<const engine::AssetBundleManifest> manifest;
    std::vector<uint8_t> manifestBytes;
    const std::vector<std::string> emptyStringArray;
    std::string AssetbundleName;
};

}  // namespace zintra
