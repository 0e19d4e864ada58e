#pragma once
// What every loader and requester shares: advanced once per frame by the package manager until
// done, waitable by a task (co_await engine::WaitFor{*loader}), and returned to its class's pool
// by Dispose. A disposed object must not be used again: the next Get may hand it out.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/task.h"
#include "engine/packages/asset_package.h"

namespace zintra {

class BaseLoader : public engine::Waitable {
public:
    ~BaseLoader() override = default;

    virtual void Update() = 0;
    bool IsDone() const override = 0;
    virtual float Progress() const = 0;
    virtual void Dispose() {}

    bool isDone() const { return IsDone(); }
    float progress() const { return Progress(); }

    // Enumerator view for script-side waits: more to come exactly while not done.
    bool MoveNext() const { return !IsDone(); }
    std::nullptr_t Current() const { return nullptr; }
    void Reset() {}

    int Sequence = 0;
    bool inPool = false;  // kept by LoaderPool
};

// A fetch registered in the package manager under a name (package name, file path or URL).
class BaseAssetRequester : public BaseLoader {
public:
    virtual void Start() = 0;
    // Whether a lane of the web thread limits how many such requests run at once; the manager
    // then starts it without a turn of its own.
    virtual bool InWebLane() const { return false; }

    std::string assetbundleName;
    std::shared_ptr<engine::AssetPackage> assetbundle;  // where the class has one
    bool noCache = false;
};

class BaseAssetBundleAsyncLoader : public BaseLoader {
public:
    std::string assetbundleName;
    std::shared_ptr<engine::AssetPackage> assetbundle;
};

class BaseAssetAsyncLoader : public BaseLoader {
public:
    std::shared_ptr<engine::Asset> asset;
    std::vector<std::shared_ptr<engine::Asset>> assets;
};

}  // namespace zintra
