#pragma once
// Waits until a package and every package it depends on are loaded, then has the manager cache
// the package's assets (with the type and atlas flag it was taken with). Disposed before it is
// done, it stays with the manager until it finishes (so the counts it holds are given back) and
// only then returns to its pool.
#include <string>
#include <vector>

#include "src/packages/base_loader.h"
#include "src/packages/loader_pool.h"

namespace zintra {

class AssetBundleAsyncLoader final : public BaseAssetBundleAsyncLoader {
public:
    static AssetBundleAsyncLoader* Get(bool isatlas = false, engine::AssetTypeFilter type = engine::kAnyAssetType);
    static void Recycle(AssetBundleAsyncLoader* obj) { LoaderPool<AssetBundleAsyncLoader>::Recycle(obj); }

    void Init(std::string name, const std::vector<std::string>& dependances);
    void Update() override;
    bool IsDone() const override { return isOver; }
    float Progress() const override;
    void Dispose() override;

    std::vector<std::string> waitingList;
    int waitingCount = 0;
    bool isOver = false;
    bool isAtlas = false;
    engine::AssetTypeFilter assetType;
    bool disposeWhenDone = false;  // disposed early; the manager disposes it once done
};

}  // namespace zintra
