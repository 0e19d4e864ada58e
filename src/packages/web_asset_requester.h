#pragma once
// The one-shot web fetch: like EngineWebAssetRequester, and a body that is a package (a zip)
// is also loaded as one, on a loading thread, before the requester is done.
#include <memory>
#include <optional>
#include <string>

#include "engine/packages/package_load.h"
#include "src/packages/base_loader.h"
#include "src/packages/loader_pool.h"
#include "src/packages/web_fetch.h"

namespace zintra {

class WebAssetRequester final : public BaseAssetRequester {
public:
    static WebAssetRequester* Get() { return LoaderPool<WebAssetRequester>::Take(); }
    static void Recycle(WebAssetRequester* obj) { LoaderPool<WebAssetRequester>::Recycle(obj); }

    void Init(std::string name, std::string url, bool noCache);
    // An empty url gives no fetch: reported, done at once.
    void Start() override;
    void Update() override;
    bool IsDone() const override { return isOver; }
    float Progress() const override;
    void Dispose() override;

    const engine::Bytes& bytes() const;
    std::string text() const;
    std::optional<std::string> error() const;

    std::string url;
    std::shared_ptr<WebFetch> www;
    bool isOver = false;

private:
    std::shared_ptr<const engine::Bytes> body_;
    std::shared_ptr<engine::PackageLoadOperation> package_load_;
};

}  // namespace zintra
