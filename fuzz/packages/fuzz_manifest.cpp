// The manifest object of a content version: parsing and walking every package's dependencies.
#include <cstddef>
#include <cstdint>

#include "engine/packages/bundle_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto json = nlohmann::ordered_json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    auto manifest = engine::AssetBundleManifest::Parse(json);
    for (const auto& name : manifest.GetAllAssetBundles()) manifest.GetAllDependencies(name);
    return 0;
}
