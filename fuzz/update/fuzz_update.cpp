// The served version list, manifest line and signatures, split from one input at NUL bytes:
// parsing, comparing and checking must neither crash nor trust what no key signed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "src/update/signed_release.h"
#include "src/update/versions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && parts.size() < 5) parts.emplace_back();
        else parts.back() += static_cast<char>(data[i]);
    }
    parts.resize(5);
    zintra::Versions v;
    zintra::Versions::LoadText2SizeMap(zintra::Versions::CleanText(parts[0]), v.serverData, v.BundleSize);
    zintra::Versions::LoadText2Map(parts[1], v.clientData);
    std::vector<std::string> list;
    v.CompareVersions(list);
    zintra::SignedRelease release{parts[2], parts[0], parts[3], {parts[4].begin(), parts[4].end()}, {}};
    release.Manifest();
    // A fixed key that signed nothing of this: the check must refuse.
    if (release.Check(std::string(64, 'a')).empty()) __builtin_trap();
    return 0;
}
