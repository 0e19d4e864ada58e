// Outside data that the package system parses: package files, the manifest object and the asset
// path map. The first byte picks the parser, the rest is its input.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/packages/bundle_manifest.h"
#include "engine/packages/package_load.h"
#include "src/packages/assets_path_mapping.h"

// Feeds one fuzz input to one of three parsers: the remainder of the first byte by 3 chooses it (7
// gives 1, the manifest), and the pointer then moves on so that the parser does not see that byte.
// Input that a parser refuses is a normal result and returns 0; the JSON parse has exceptions
// switched off, so bad text gives a discarded value instead of a throw. What parses is also used,
// through asset loads or dependency walks, to reach the code behind the parser.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t mode = data[0] % 3;
    ++data;
    --size;
    switch (mode) {
        case 0: {
            auto bytes = std::make_shared<const engine::Bytes>(data, data + size);
            engine::ZipReader zip;
            std::string error;
            if (!zip.OpenBytes(bytes, error)) return 0;
            std::vector<std::string> warnings;
            auto package = engine::PackageLoadOperation::Build(zip, "fuzz", error, warnings);
            if (package) {
                for (const auto& name : package->GetAllAssetNames()) {
                    package->LoadAsset(name);
                    package->LoadAssetWithSubAssets(name);
                }
                package->Unload(true);
            }
            break;
        }
        case 1: {
            auto json = nlohmann::ordered_json::parse(data, data + size, nullptr, false);
            if (json.is_discarded()) return 0;
            auto manifest = engine::AssetBundleManifest::Parse(json);
            for (const auto& name : manifest.GetAllAssetBundles()) manifest.GetAllDependencies(name);
            break;
        }
        default: {
            zintra::AssetsPathMapping map;
            map.Initialize(std::string_view(reinterpret_cast<const char*>(data), size));
            break;
        }
    }
    return 0;
}
