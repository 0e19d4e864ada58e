/*
 * Builds the paths and names under which packages are found. The path getters join a root folder,
 * a fixed subfolder and a relative path, and the two lookup getters test the disk to choose
 * between the persistent and the shipped copy. The name helpers are pure string work that turns
 * asset paths into package names. No state is kept, so a file downloaded later is picked up by the
 * next call.
 */
#include "src/packages/asset_bundle_utility.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/core/folders.h"
#include "engine/core/log.h"
#include "src/packages/asset_bundle_config.h"

namespace zintra {
namespace {

// The asset path must be relative, because appending an absolute one replaces the root. An empty
// one is skipped, as appending it would leave a trailing separator.
std::string Join(const std::filesystem::path& root, const char* folder, std::string_view assetPath) {
    std::filesystem::path p = root / folder;
    if (!assetPath.empty()) p /= std::filesystem::path(std::string(assetPath));
    return p.string();
}

}  // namespace

std::string AssetBundleUtility::GetStreamingAssetsFilePath(std::string_view assetPath) {
    return Join(engine::AppFolders().streaming, AssetBundleConfig::AssetBundlesFolderName, assetPath);
}

std::string AssetBundleUtility::GetStreamingAssetsDataPath(std::string_view assetPath) {
    return GetStreamingAssetsFilePath(assetPath);
}

std::string AssetBundleUtility::GetPersistentDataPath(std::string_view assetPath) {
    return Join(engine::AppFolders().persistent, AssetBundleConfig::AssetBundlesFolderName, assetPath);
}

std::string AssetBundleUtility::GetPersistentFilePath(std::string_view assetPath) {
    return "file://" + GetPersistentDataPath(assetPath);
}

std::string AssetBundleUtility::GetPersistentTempPath(std::string_view assetPath) {
    return Join(engine::AppFolders().persistent, AssetBundleConfig::TempFolderName, assetPath);
}

bool AssetBundleUtility::CheckPersistentFileExsits(std::string_view filePath) {
    std::error_code ec;
    // The error_code overload makes a failed file query return false instead of throwing, so
    // callers fall back to the shipped copy. A directory gives false too.
    return std::filesystem::is_regular_file(GetPersistentDataPath(filePath), ec);
}

std::string AssetBundleUtility::GetAssetBundleFileUrl(std::string_view filePath) {
    return CheckPersistentFileExsits(filePath) ? GetPersistentFilePath(filePath) : GetStreamingAssetsFilePath(filePath);
}

std::string AssetBundleUtility::GetAssetBundleDataPath(std::string_view filePath) {
    return CheckPersistentFileExsits(filePath) ? GetPersistentDataPath(filePath) : GetStreamingAssetsDataPath(filePath);
}

bool AssetBundleUtility::IsPackagePath(std::string_view assetPath) {
    return assetPath.starts_with(AssetBundleConfig::PackagePathPrefix);
}

// Expects a path without the prefix; one that has it already would get it twice.
std::string AssetBundleUtility::PackagePathToAssetsPath(std::string_view assetPath) {
    return std::string(AssetBundleConfig::PackagePathPrefix) + std::string(assetPath);
}

std::string AssetBundleUtility::AssetsPathToPackagePath(std::string_view assetPath) {
    if (!IsPackagePath(assetPath)) {
        engine::LogError("Asset path is not a package path! \n" + std::string(assetPath));
        return std::string(assetPath);
    }
    return std::string(assetPath.substr(std::string_view(AssetBundleConfig::PackagePathPrefix).size()));
}

// "Assets/AssetsPackage/UI/Main Panel.prefab" becomes "ui/mainpanel_prefab.assetbundle". Dots are
// replaced before the suffix is added, so the suffix keeps its own. The rule cannot be reversed:
// "a b.png" and "ab.png" share one name.
std::optional<std::string> AssetBundleUtility::AssetBundlePathToAssetBundleName(std::string_view assetPath) {
    if (assetPath.empty()) return std::nullopt;
    std::string name = assetPath.starts_with("Assets/") ? AssetsPathToPackagePath(assetPath) : std::string(assetPath);
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    std::replace(name.begin(), name.end(), '.', '_');
    name += AssetBundleConfig::AssetBundleSuffix;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

}  // namespace zintra
