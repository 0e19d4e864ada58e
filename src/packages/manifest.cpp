/*
 * Keeps the parsed package manifest and, apart from it, the raw bytes it can write to disk.
 * Loading replaces the parsed object that the queries and CompareTo read, while SaveToDiskCahce
 * uses only the bytes handed to SaveBytes, so loading a manifest does not by itself give it
 * anything to save.
 */
#include "src/packages/manifest.h"

#include "src/utils/game_utility.h"
#include "src/common/logger.h"
#include "src/packages/asset_bundle_config.h"
#include "src/packages/asset_bundle_utility.h"

namespace zintra {

Manifest::Manifest() : AssetbundleName(AssetBundleConfig::ManifestBundleName) {
    if (AssetbundleName.empty()) Logger::LogError("You should set ManifestBundleName first!");
}

void Manifest::LoadFromAssetbundle(const std::shared_ptr<engine::AssetPackage>& assetbundle) {
    if (!assetbundle) {
        Logger::LogError("Manifest LoadFromAssetbundle assetbundle null!");
        return;
    }
    // Unlike a null package, a package without this asset drops the manifest held before, so the
    // queries go back to their empty answers.
    auto object = engine::AssetAs<engine::ManifestAsset>(assetbundle->LoadAsset(assetName, engine::AssetType::Manifest));
    if (!object) {
        Logger::LogError("Manifest LoadFromAssetbundle: no AssetBundleManifest in " + assetbundle->name());
        manifest.reset();
        return;
    }
    std::vector<std::string> errors;
    manifest = std::make_shared<engine::AssetBundleManifest>(engine::AssetBundleManifest::Parse(object->json, &errors));
    // Parse errors are logged, but the parsed result stays in use.
    for (const auto& e : errors) Logger::LogError(e);
}

std::vector<std::string> Manifest::GetAllAssetBundleNames() const {
    return manifest ? manifest->GetAllAssetBundles() : emptyStringArray;
}

std::vector<std::string> Manifest::GetAllAssetBundlesWithVariant() const {
    return manifest ? manifest->GetAllAssetBundlesWithVariant() : emptyStringArray;
}

std::vector<std::string> Manifest::GetAllDependencies(std::string_view assetbundleName) const {
    return manifest ? manifest->GetAllDependencies(assetbundleName) : emptyStringArray;
}

std::vector<std::string> Manifest::GetDirectDependencies(std::string_view assetbundleName) const {
    return manifest ? manifest->GetDirectDependencies(assetbundleName) : emptyStringArray;
}

engine::Hash128 Manifest::GetAssetBundleHash(std::string_view name) const {
    return manifest ? manifest->GetAssetBundleHash(name) : engine::Hash128{};
}

std::vector<std::string> Manifest::CompareTo(const Manifest& otherManifest) const {
    std::vector<std::string> out;
    if (!otherManifest.manifest) return out;
    for (const auto& b : otherManifest.manifest->bundles()) {
        // With hashes a=1, b=2 here and b=3, c=4 in the other, the result is b, c; a is not
        // reported. With no manifest here, everything the other lists is returned.
        const auto* mine = manifest ? manifest->Find(b.name) : nullptr;
        if (!mine || mine->hash != b.hash) out.push_back(b.name);
    }
    return out;
}

void Manifest::SaveToDiskCahce() const {
    // Without this test an empty buffer would be written as the package file.
    if (manifestBytes.empty()) return;
    GameUtility::SafeWriteAllBytes(AssetBundleUtility::GetPersistentDataPath(AssetbundleName), manifestBytes);
}

}  // namespace zintra
