#pragma once
// The asset path map ("AssetsMap.bytes" in "assetsmap_bytes.assetbundle"): which package holds
// which asset. One "package,asset path" line per asset; further fields are ignored. Both names
// are outside data and must pass IsSafeAssetPath: a line that names "/etc/passwd" or "../x" is
// refused with a report and never becomes a path.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zintra {

struct ResourcesMapItem {
    std::string assetbundleName;
    std::string assetName;
};

class AssetsPathMapping {
public:
    static constexpr const char* PATTREN = ",";

    AssetsPathMapping();

    // Adds the map text's entries. Empty text: reported, lookups unchanged. Malformed, refused or
    // repeated lines are reported and skipped; the rest of the text is still read.
    void Initialize(std::string_view content);

    // Both outputs are reset to null first.
    bool MapAssetPath(std::string_view assetPath, std::optional<std::string>& assetbundleName,
                      std::optional<std::string>& assetName) const;
    // The package's assets in file order, or the shared empty list.
    const std::vector<std::string>& GetAllAssetNames(std::string_view assetbundleName) const;
    std::optional<std::string> GetAssetBundleName(std::string_view assetName) const;

    std::unordered_map<std::string, ResourcesMapItem> pathLookup;
    std::unordered_map<std::string, std::vector<std::string>> assetsLookup;
    std::unordered_map<std::string, std::string> assetbundleLookup;
    const std::vector<std::string> emptyList;
    std::string AssetName;        // "Assets/AssetsPackage/AssetsMap.bytes"
    std::string AssetbundleName;  // "assetsmap_bytes.assetbundle"
};

}  // namespace zintra
