#pragma once
// Names of the package folders and files. They are fixed by the content build and the content
// server's layout, so they never change at run time.
namespace zintra {

struct AssetBundleConfig {
    static constexpr const char* AssetBundlesFolderName = "AssetBundles";
    static constexpr const char* TempFolderName = "Temp";
    static constexpr const char* AssetBundleSuffix = ".assetbundle";
    static constexpr const char* AssetsFolderName = "AssetsPackage";
    static constexpr const char* ChannelFolderName = "Channel";
    static constexpr const char* AssetsPathMapFileName = "AssetsMap.bytes";
    static constexpr const char* VariantsMapFileName = "VariantsMap.bytes";
    static constexpr const char* AssetBundleServerUrlFileName = "AssetBundleServerUrl.txt";
    static constexpr const char* VariantMapParttren = "Variant";
    static constexpr const char* CommonMapPattren = ",";

    // Shared with the launch code's build constants: the manifest package and the version list.
    static constexpr const char* ManifestBundleName = "AssetBundles";
    static constexpr const char* VersionsFileName = "versions.bytes";
    static constexpr const char* VersionConfigFileName = "version_config.bytes";
    // The package source folder as asset paths are written inside packages.
    static constexpr const char* PackagePathPrefix = "Assets/AssetsPackage/";
};

}  // namespace zintra
