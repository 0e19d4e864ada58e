// The asset path map that comes with a content version.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "src/packages/assets_path_mapping.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zintra::AssetsPathMapping map;
    map.Initialize(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
