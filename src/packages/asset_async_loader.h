#pragma once
// Waits on a package loader, then picks one asset (or an atlas's sprites) from the manager's
// asset cache. It disposes the package loader it waited on.
#include <string>

#include "src/packages/base_loader.h"
#include "src/packages/loader_pool.h"

namespace zintra {

struct CachedAsset;

class AssetAsyncLoader final : public BaseAssetAsyncLoader {
public:
    static AssetAsyncLoader* Get(bool isatlas = false, engine::AssetTypeFilter type = engine::kAnyAssetType);
    static void Recycle(AssetAsyncLoader* obj) { LoaderPool<AssetAsyncLoader>::Recycle(obj); }

    // An asset that is cached already: done at once.
    void Init(std::string assetName, const CachedAsset& cached);
    void Init(std::string assetName, BaseAssetBundleAsyncLoader* loader);
    void Update() override;
    bool IsDone() const override { return isOver; }
    float Progress() const override;
    void Dispose() override;

    std::string AssetName;
    bool isOver = true;
    bool isAtlas = false;
    engine::AssetTypeFilter assetType;
    BaseAssetBundleAsyncLoader* assetbundleLoader = nullptr;
};

}  // namespace zintra
