#pragma once
// The package manifest object ("AssetBundleManifest" inside the manifest package): every package
// with its direct dependencies and a 128-bit content hash. Stored as JSON:
//
//   {"bundles": [{"name": "ui/common.assetbundle", "hash": "<32 hex digits>",
//                 "dependencies": ["ui/atlas.assetbundle"], "variant": ""}, ...]}
//
// Outside data: a package whose name or hash is malformed, or a dependency with a malformed name,
// is left out with a message in `errors`; the rest of the manifest still loads.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct Hash128 {
    std::array<uint8_t, 16> bytes{};

    bool operator==(const Hash128&) const = default;
    bool isZero() const;
    std::string ToString() const;  // 32 lower-case hex digits
    // Exactly 32 hex digits (either case).
    static std::optional<Hash128> Parse(std::string_view hex);
    // The first 128 bits of a SHA-256 digest of `data`.
    static Hash128 Of(const void* data, std::size_t size);
};

class AssetBundleManifest {
public:
    struct Bundle {
        std::string name;
        Hash128 hash;
        std::vector<std::string> dependencies;  // direct, in file order
        std::string variant;                    // empty: none
    };

    static AssetBundleManifest Parse(const nlohmann::ordered_json& json, std::vector<std::string>* errors = nullptr);
    nlohmann::ordered_json ToJson() const;

    // Replaces an earlier bundle of the same name.
    void Add(Bundle bundle);

    std::size_t size() const { return bundles_.size(); }
    const std::vector<Bundle>& bundles() const { return bundles_; }
    const Bundle* Find(std::string_view name) const;

    std::vector<std::string> GetAllAssetBundles() const;
    std::vector<std::string> GetAllAssetBundlesWithVariant() const;
    std::vector<std::string> GetDirectDependencies(std::string_view name) const;
    // Direct dependencies first, then theirs, breadth first, each name once; never `name` itself,
    // also not through a dependency cycle.
    std::vector<std::string> GetAllDependencies(std::string_view name) const;
    // Zero for a package that is not listed.
    Hash128 GetAssetBundleHash(std::string_view name) const;

private:
    std::vector<Bundle> bundles_;
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace engine
