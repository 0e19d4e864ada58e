// A downloaded package file: the zip reader, the package's own checks and every asset load.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/packages/package_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto bytes = std::make_shared<const engine::Bytes>(data, data + size);
    engine::ZipReader zip;
    std::string error;
    if (!zip.OpenBytes(bytes, error)) return 0;
    std::vector<std::string> warnings;
    auto package = engine::PackageLoadOperation::Build(zip, "fuzz", error, warnings);
    if (!package) return 0;
    for (const auto& name : package->GetAllAssetNames()) {
        package->LoadAsset(name);
        package->LoadAssetWithSubAssets(name);
    }
    package->Unload(true);
    return 0;
}
