/*
 * Parses the map text into three lookups: asset path to entry, package to its asset paths, and
 * asset path to package. A line is written to all three only after it has passed every check, so
 * they agree with each other and a refused line leaves nothing behind. The query methods only read
 * them, so they find nothing until Initialize has run.
 */
#include "src/packages/assets_path_mapping.h"

#include <algorithm>

#include "engine/assets/asset_path.h"
#include "src/common/logger.h"
#include "src/packages/asset_bundle_config.h"
#include "src/packages/asset_bundle_utility.h"

namespace zintra {

// AssetbundleName is derived from AssetName, so AssetName must stay declared first in the class:
// members are initialised in declaration order.
AssetsPathMapping::AssetsPathMapping()
    : AssetName(std::string(AssetBundleConfig::PackagePathPrefix) + AssetBundleConfig::AssetsPathMapFileName),
      AssetbundleName(AssetBundleUtility::AssetBundlePathToAssetBundleName(AssetName).value_or("")) {}

// Lookups are not cleared first, so a second call adds to them, and paths known from the first
// call are reported as repeats.
void AssetsPathMapping::Initialize(std::string_view content) {
    if (content.empty()) {
        Logger::LogError("ResourceNameMap empty!!");
        return;
    }
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos) end = content.size();
        std::string_view line = content.substr(start, end - start);
        // Moves on before the checks below, so their continue statements cannot loop on the same
        // line. After a last line without a newline, start is one past the size and the loop ends.
        start = end + 1;
        // "\r\n" ends a line like "\n" does.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;

        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos) {
            Logger::LogError("splitArr length < 2 : " + std::string(line));
            continue;
        }
        std::string_view bundle = line.substr(0, comma);
        std::string_view asset = line.substr(comma + 1);
        // Without a second comma, find gives npos and substr keeps the whole field.
        // "a.assetbundle,x/y.png,7" gives the asset "x/y.png".
        asset = asset.substr(0, asset.find(','));  // fields after the second are ignored
        if (!engine::IsSafeAssetPath(bundle) || !engine::IsSafeAssetPath(asset)) {
            Logger::LogError("AssetsMap line refused, not a relative package path : " + std::string(line));
            continue;
        }
        std::string assetPath(asset);
        if (pathLookup.count(assetPath)) {
            // A repeated asset path would make the map ambiguous; the first line stays in force.
            Logger::LogError("AssetsMap repeats asset path : " + assetPath);
            continue;
        }
        ResourcesMapItem item{std::string(bundle), assetPath};
        auto& list = assetsLookup[item.assetbundleName];
        if (std::find(list.begin(), list.end(), assetPath) == list.end()) list.push_back(assetPath);
        assetbundleLookup[assetPath] = item.assetbundleName;
        // The move comes last because the two lookups above still read the item's package name.
        pathLookup.emplace(assetPath, std::move(item));
    }
}

bool AssetsPathMapping::MapAssetPath(std::string_view assetPath, std::optional<std::string>& assetbundleName,
                                     std::optional<std::string>& assetName) const {
    assetbundleName.reset();
    assetName.reset();
    auto it = pathLookup.find(std::string(assetPath));
    if (it == pathLookup.end()) return false;
    assetbundleName = it->second.assetbundleName;
    assetName = it->second.assetName;
    return true;
}

// The result is a reference into this object, so it must not outlive the mapping, and a later
// Initialize may add to the list behind it.
const std::vector<std::string>& AssetsPathMapping::GetAllAssetNames(std::string_view assetbundleName) const {
    auto it = assetsLookup.find(std::string(assetbundleName));
    return it == assetsLookup.end() ? emptyList : it->second;
}

std::optional<std::string> AssetsPathMapping::GetAssetBundleName(std::string_view assetName) const {
    auto it = assetbundleLookup.find(std::string(assetName));
    if (it == assetbundleLookup.end()) return std::nullopt;
    return it->second;
}

}  // namespace zintra
