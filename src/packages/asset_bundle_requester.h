#pragma once
// Loads one package file from disk, asynchronously.
#include <memory>
#include <string>

#include "engine/packages/package_load.h"
#include "src/packages/base_loader.h"
#include "src/packages/loader_pool.h"

namespace zintra {

class AssetBundleRequester final : public BaseAssetRequester {
public:
    static AssetBundleRequester* Get() { return LoaderPool<AssetBundleRequester>::Take(); }
    static void Recycle(AssetBundleRequester* obj) { LoaderPool<AssetBundleRequester>::Recycle(obj); }

    void Init(std::string name, std::string url, bool noCache);
    // An empty url (a refused package name) gives no operation: reported, done at once.
    void Start() override;
    void Update() override;
    bool IsDone() const override { return isOver; }
    float Progress() const override;
    void Dispose() override;

    std::string url;
    std::shared_ptr<engine::PackageLoadOperation> www;
    bool isOver = false;
};

}  // namespace zintra
