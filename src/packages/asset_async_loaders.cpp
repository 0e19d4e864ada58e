/*
 * Two loaders work as a chain: the package loader polls the manager until its package and
 * dependencies are loaded and has the asset cache filled, and the asset loader then copies its
 * result out of that cache. Get comes first because it sets the atlas flag and type that later
 * steps read; Init then resets the wait state. Update runs until IsDone, the caller reads the
 * result, and Dispose empties the object before it goes back to its pool.
 */
#include "src/packages/abundle_manager.h"
#include "src/packages/asset_async_loader.h"
#include "src/packages/asset_bundle_async_loader.h"

namespace zintra {

// --- AssetBundleAsyncLoader ------------------------------------------------------------------

AssetBundleAsyncLoader* AssetBundleAsyncLoader::Get(bool isatlas, engine::AssetTypeFilter type) {
    AssetBundleAsyncLoader* obj = LoaderPool<AssetBundleAsyncLoader>::Take();
    obj->isAtlas = isatlas;
    obj->assetType = type;
    return obj;
}

// Only names that are not loaded yet go on the waiting list. With an empty list the loader still
// is not done until its next Update, because that call is what fills the asset cache.
void AssetBundleAsyncLoader::Init(std::string name, const std::vector<std::string>& dependances) {
    ABundleManager* manager = ABundleManager::Instance();
    assetbundleName = std::move(name);
    isOver = false;
    waitingList.clear();
    assetbundle = manager->GetAssetBundleCache(assetbundleName);
    if (!manager->IsAssetBundleLoaded(assetbundleName)) waitingList.push_back(assetbundleName);
    for (const auto& dep : dependances)
        if (!dep.empty() && !manager->IsAssetBundleLoaded(dep)) waitingList.push_back(dep);
    waitingCount = static_cast<int>(waitingList.size());
}

void AssetBundleAsyncLoader::Update() {
    if (isOver) return;
    ABundleManager* manager = ABundleManager::Instance();
    // Walks backwards so that an erase does not shift entries still to be visited. The name is a
    // reference into the list, so the erase has to be the last use of it.
    for (auto i = waitingList.size(); i-- > 0;) {
        const std::string& name = waitingList[i];
        if (!manager->IsAssetBundleLoaded(name)) continue;
        if (name == assetbundleName) assetbundle = manager->GetAssetBundleCache(name);
        waitingList.erase(waitingList.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (!waitingList.empty()) return;
    isOver = true;
    manager->AddAssetbundleAssetsCache(assetbundleName, assetType, isAtlas, "");
}

// Each awaited package has an equal share, and one without a registered requester counts as
// complete. With 4 awaited and 2 left, one of them at 0.5 and one without a requester, the result
// is 0.5 + 0.125 + 0.25 = 0.875.
float AssetBundleAsyncLoader::Progress() const {
    if (isOver) return 1.0f;
    if (waitingCount <= 0) return 0.0f;
    ABundleManager* manager = ABundleManager::Instance();
    const float count = static_cast<float>(waitingCount);
    float progress = (count - static_cast<float>(waitingList.size())) / count;
    for (const auto& name : waitingList) {
        BaseAssetRequester* requester = manager->GetAssetBundleAsyncCreater(name);
        progress += (requester ? requester->Progress() : 1.0f) / count;
    }
    return progress;
}

void AssetBundleAsyncLoader::Dispose() {
    // The first call may only set the flag; once Update has set isOver, a second call passes this
    // test and does the real clean-up.
    if (!isOver && ABundleManager::Instance()->IsAdvancing(this)) {
        disposeWhenDone = true;
        return;
    }
    disposeWhenDone = false;
    waitingList.clear();
    waitingCount = 0;
    assetbundleName.clear();
    assetbundle.reset();
    Recycle(this);
}

// --- AssetAsyncLoader ------------------------------------------------------------------------

AssetAsyncLoader* AssetAsyncLoader::Get(bool isatlas, engine::AssetTypeFilter type) {
    AssetAsyncLoader* obj = LoaderPool<AssetAsyncLoader>::Take();
    obj->isAtlas = isatlas;
    obj->assetType = type;
    return obj;
}

void AssetAsyncLoader::Init(std::string assetName, const CachedAsset& cached) {
    AssetName = std::move(assetName);
    asset.reset();
    assets.clear();
    if (isAtlas)
        assets = cached.assets;
    else
        asset = cached.asset;
    assetbundleLoader = nullptr;
    isOver = true;
}

// Takes over the package loader: Update or Dispose disposes it, so the caller must not.
void AssetAsyncLoader::Init(std::string assetName, BaseAssetBundleAsyncLoader* loader) {
    AssetName = std::move(assetName);
    asset.reset();
    assets.clear();
    assetbundleLoader = loader;
    isOver = false;
}

void AssetAsyncLoader::Update() {
    if (isOver) return;
    if (assetbundleLoader && !assetbundleLoader->IsDone()) return;
    isOver = true;
    // A finished package loader has already had its assets cached, so this lookup comes after the
    // wait. On a miss the loader is still done, with a null asset or an empty list.
    if (const CachedAsset* cached = ABundleManager::Instance()->GetAssetCache(AssetName)) {
        if (isAtlas)
            assets = cached->assets;
        else
            asset = cached->asset;
    }
    if (assetbundleLoader) assetbundleLoader->Dispose();
    assetbundleLoader = nullptr;
}

float AssetAsyncLoader::Progress() const {
    if (isOver) return 1.0f;
    return assetbundleLoader ? assetbundleLoader->Progress() : 0.0f;
}

void AssetAsyncLoader::Dispose() {
    AssetName.clear();
    asset.reset();
    assets.clear();
    isOver = true;
    isAtlas = false;
    // Disposed before it finished: the package loader is still the manager's to advance, and
    // goes back to its pool when it is done.
    if (assetbundleLoader) assetbundleLoader->Dispose();
    assetbundleLoader = nullptr;
    Recycle(this);
}

}  // namespace zintra
