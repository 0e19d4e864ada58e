#pragma once
// Reads one URL (a file URL, a shipped path or a download URL) into memory.
#include <memory>
#include <optional>
#include <string>

#include "src/packages/base_loader.h"
#include "src/packages/loader_pool.h"
#include "src/packages/web_fetch.h"

namespace zintra {

class EngineWebAssetRequester final : public BaseAssetRequester {
public:
    static EngineWebAssetRequester* Get() { return LoaderPool<EngineWebAssetRequester>::Take(); }
    static void Recycle(EngineWebAssetRequester* obj) { LoaderPool<EngineWebAssetRequester>::Recycle(obj); }

    void Init(std::string name, std::string url, bool noCache);
    void Start() override;
    bool InWebLane() const override { return options.lane != nullptr; }
    void Update() override;
    bool IsDone() const override { return isOver; }
    float Progress() const override;
    void Dispose() override;

    // The body as it arrived (empty before done or on failure).
    const engine::Bytes& bytes() const;
    std::string text() const;
    // The request's error, nullopt when there is none.
    std::optional<std::string> error() const;

    std::string url;
    // How the body is kept (set before the manager starts the requester): its size limit, and a
    // file to stream it into instead of memory.
    WebFetch::Options options;
    std::shared_ptr<WebFetch> www;
    bool isOver = false;
};

}  // namespace zintra
