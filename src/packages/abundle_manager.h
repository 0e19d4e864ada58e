#pragma once
// The single owner of loaded packages and of the assets taken out of them. Loading an asset
// loads its package and the packages that one depends on, caches every asset of the package by
// asset path, and gives the package back: packages are counted, and one whose count drops to
// zero is unloaded at once unless it is resident (another package depends on it, or a caller
// marked it). All reads go through one queue with at most MAX_ASSETBUNDLE_CREATE_NUM running;
// every running request and loader is advanced once per frame in Update. Main thread only.
//
// Ownership: loaders and requesters handed out are disposed by the caller after reading them,
// except the cached package requesters, which this manager disposes.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/task.h"
#include "engine/packages/asset_package.h"
#include "src/common/component_singleton.h"
#include "src/packages/asset_async_loader.h"
#include "src/packages/asset_bundle_async_loader.h"
#include "src/packages/asset_bundle_requester.h"
#include "src/packages/assets_path_mapping.h"
#include "src/packages/engine_web_asset_requester.h"
#include "src/packages/manifest.h"

namespace zintra {

// One entry of the asset cache: a single asset, or an atlas's sprites. Either may be empty (the
// asset was not in its package, or not of the type the package was taken out with).
struct CachedAsset {
    std::shared_ptr<engine::Asset> asset;
    std::vector<std::shared_ptr<engine::Asset>> assets;
};

class ABundleManager final : public ComponentSingleton<ABundleManager> {
public:
    static constexpr int MAX_ASSETBUNDLE_CREATE_NUM = 5;
    static constexpr const char* ManifestBundleName = "AssetBundles";

    // --- start-up and shut-down (tasks: start them with StartTask and wait on the handle) ---
    engine::Task Initialize();
    engine::Task Cleanup();

    // --- loading ---
    // Null (reported) when the map has no entry for the path.
    AssetAsyncLoader* LoadAssetAsync(std::string_view assetPath, engine::AssetTypeFilter assetType = engine::kAnyAssetType,
                                     bool isAtlas = false);
    AssetBundleAsyncLoader* LoadAssetBundleAsync(std::string_view assetbundleName,
                                                 engine::AssetTypeFilter type = engine::kAnyAssetType, bool isatlas = false);
    bool CreateAssetBundleAsync(std::string_view assetbundleName);
    // The uncached requesters below are the caller's to read and dispose. Null (reported) when
    // the name is registered already, i.e. the same file is being read.
    AssetBundleRequester* RequestAssetBundleAsync(std::string_view assetbundleName);
    EngineWebAssetRequester* RequestAssetFileAsync(std::string_view filePath, bool streamingAssetsOnly = false);
    EngineWebAssetRequester* DownloadAssetFileAsync(std::string_view filePath);
    EngineWebAssetRequester* DownloadAssetBundleAsync(std::string_view filePath) { return DownloadAssetFileAsync(filePath); }
    EngineWebAssetRequester* DownloadWebResourceAsync(std::string_view url);
    BaseAssetRequester* GetAssetBundleAsyncCreater(std::string_view assetbundleName) const;

    // --- caches, counts and residency ---
    bool MapAssetPath(std::string_view assetPath, std::optional<std::string>& assetbundleName,
                      std::optional<std::string>& assetName) const;
    int GetReferenceCount(std::string_view name) const;
    int IncreaseReferenceCount(std::string_view name);
    int DecreaseReferenceCount(std::string_view name);
    void SetAssetBundleResident(std::string_view name, bool resident);
    bool IsAssetBundleResident(std::string_view name) const;
    bool IsAssetBundleLoaded(std::string_view name) const;
    std::shared_ptr<engine::AssetPackage> GetAssetBundleCache(std::string_view name) const;
    void AddAssetBundleCache(std::string_view name, std::shared_ptr<engine::AssetPackage> package);
    void RemoveAssetBundleCache(std::string_view name);
    bool IsAssetLoaded(std::string_view assetPath) const;
    const CachedAsset* GetAssetCache(std::string_view assetPath) const;
    void AddAssetCache(std::string_view assetPath, CachedAsset asset);
    void AddAssetbundleAssetsCache(std::string_view name, engine::AssetTypeFilter assetType, bool isAtlas,
                                   std::string_view postfix = "");
    void AddAssetbundleAtlasCache(std::string_view name, std::string_view postfix = "") {
        AddAssetbundleAssetsCache(name, engine::kAnyAssetType, true, postfix);
    }
    void ClearAssetsCache() { assetsCaching.clear(); }
    void ClearAssetsCacheExcludeLua();
    bool UnloadAssetBundle(std::string_view name, bool unloadResident, bool unloadAllLoadedObjects, bool unloadDependencies);
    bool UnloadUnusedAssetBundle(std::string_view name, bool unloadAllLoadedObjects, bool unloadDependencies);
    int UnloadAllUnusedResidentAssetBundles(bool unloadAllLoadedObjects, bool unloadDependencies);

    // --- properties ---
    const Manifest& curManifest() const { return *manifest; }
    bool IsProsessRunning() const {
        return !prosessingWebRequester.empty() || !prosessingAssetBundleAsyncLoader.empty() ||
               !prosessingAssetAsyncLoader.empty();
    }

    // Whether the per-frame step still advances this package loader.
    bool IsAdvancing(const AssetBundleAsyncLoader* loader) const;

    // The per-frame step: requesters, then package loaders, then asset loaders.
    void Update() override;

    // The content download base URL; the updater sets it.
    std::string DownloadUrl;

    std::unique_ptr<Manifest> manifest = std::make_unique<Manifest>();
    std::unique_ptr<AssetsPathMapping> assetsPathMapping = std::make_unique<AssetsPathMapping>();
    std::unordered_set<std::string> assetbundleResident;
    std::unordered_map<std::string, std::shared_ptr<engine::AssetPackage>> assetbundlesCaching;
    std::unordered_map<std::string, int32_t> assetbundleRefCount;
    std::unordered_map<std::string, CachedAsset> assetsCaching;
    std::vector<AssetBundleAsyncLoader*> prosessingAssetBundleAsyncLoader;
    std::vector<AssetAsyncLoader*> prosessingAssetAsyncLoader;
    std::unordered_map<std::string, BaseAssetRequester*> webRequesting;
    std::deque<BaseAssetRequester*> webRequesterQueue;
    std::vector<BaseAssetRequester*> prosessingWebRequester;
    std::vector<std::string> tmpStringList = [] {
        std::vector<std::string> v;
        v.reserve(8);
        return v;
    }();

private:
    // The file path of a package, or "" (reported) for a name that is not a safe relative path.
    static std::string PackageFilePath(std::string_view name);
    bool Register(std::string_view name, BaseAssetRequester* requester);
    EngineWebAssetRequester* NewWebRequester(std::string_view name, std::string url);
    void UpdateRequesters();
    void UpdateBundleLoaders();
    void UpdateAssetLoaders();
};

}  // namespace zintra
