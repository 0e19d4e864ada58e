#pragma once
// Asynchronous package loads. The zip is read, inflated and every asset decoded on a loading
// thread; the main thread polls isDone() once per frame and then takes the package. A load
// that fails (missing, truncated or damaged file, refused entry name) is done with no package
// and an error text, never a crash.
//
// The operation is shared between the caller and the loading thread: dropping it early is safe,
// the loading thread finishes the work and throws the result away.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/packages/asset_package.h"
#include "engine/packages/zip_reader.h"

namespace engine {

class PackageLoadOperation {
public:
    static std::shared_ptr<PackageLoadOperation> LoadFromFileAsync(std::string path);
    static std::shared_ptr<PackageLoadOperation> LoadFromMemoryAsync(std::shared_ptr<const Bytes> bytes,
                                                                     std::string name = "memory");

    bool isDone() const { return done_.load(std::memory_order_acquire); }
    // 0 to 1: the share of entries decoded so far.
    float progress() const;
    // Once done: the package, empty on failure.
    std::shared_ptr<AssetPackage> assetBundle() const { return isDone() ? package_ : nullptr; }
    // Once done: why the load failed ("" on success).
    const std::string& error() const;
    // Once done: entries that could not be decoded; they are left out of the package.
    const std::vector<std::string>& warnings() const;

    // The same work run on the calling thread; what the loading thread does, and what the fuzz
    // target and the benchmark call directly.
    static std::shared_ptr<AssetPackage> Build(ZipReader& zip, const std::string& name, std::string& error,
                                               std::vector<std::string>& warnings,
                                               std::atomic<uint32_t>* entriesDone = nullptr);

    explicit PackageLoadOperation(std::string name) : name_(std::move(name)) {}

private:
    void Run(const std::string* path, std::shared_ptr<const Bytes> bytes);

    std::string name_;
    std::atomic<bool> done_{false};
    std::atomic<uint32_t> entries_total_{0};
    std::atomic<uint32_t> entries_done_{0};
    // Written by the loading thread before done_ is set, read only after.
    std::shared_ptr<AssetPackage> package_;
    std::string error_;
    std::vector<std::string> warnings_;
};

}  // namespace engine
