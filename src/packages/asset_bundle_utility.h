#pragma once
// Where packages and their side files live. S is the streaming folder (shipped, read-only), P
// the persistent folder (downloads). A file under P/"AssetBundles" wins over the shipped one,
// file by file. These helpers only build paths: names that come from outside are checked where
// they enter (map, manifest, version lists, the package manager's operations).
#include <optional>
#include <string>
#include <string_view>

namespace zintra {

class AssetBundleUtility {
public:
    static std::string GetStreamingAssetsFilePath(std::string_view assetPath = "");
    static std::string GetStreamingAssetsDataPath(std::string_view assetPath = "");
    static std::string GetPersistentDataPath(std::string_view assetPath = "");
    // "file://" + the persistent path: a URL for the web requesters.
    static std::string GetPersistentFilePath(std::string_view assetPath = "");
    static std::string GetPersistentTempPath(std::string_view assetPath = "");
    static bool CheckPersistentFileExsits(std::string_view filePath);
    // For reading through a web requester: the persistent copy's URL if it exists, else the
    // shipped path.
    static std::string GetAssetBundleFileUrl(std::string_view filePath);
    // For loading a package from file: the persistent copy if it exists, else the shipped one.
    static std::string GetAssetBundleDataPath(std::string_view filePath);

    static bool IsEditorMode() { return false; }
    static bool IsPackagePath(std::string_view assetPath);
    static std::string PackagePathToAssetsPath(std::string_view assetPath);
    // Without the leading "Assets/AssetsPackage/"; a path without it is logged and returned as is.
    static std::string AssetsPathToPackagePath(std::string_view assetPath);
    // The package naming rule; nullopt (null) for an empty path.
    static std::optional<std::string> AssetBundlePathToAssetBundleName(std::string_view assetPath);
};

}  // namespace zintra
