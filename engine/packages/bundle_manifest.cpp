/*
 * Holds the package list in file order, with a map from name to position, and converts it from and
 * to JSON. Parse filters the outside data entry by entry and passes what is left to Add, the one
 * place where list and map grow, so that they stay in step. The queries look names up through
 * Find, and a name that is not listed gives an empty or zero answer instead of an error.
 */
#include "engine/packages/bundle_manifest.h"

#include <openssl/sha.h>

#include <deque>
#include <unordered_set>

#include "engine/assets/asset_path.h"
#include "engine/core/hex.h"

namespace engine {

bool Hash128::isZero() const {
    for (uint8_t b : bytes)
        if (b) return false;
    return true;
}

std::string Hash128::ToString() const {
    return HexString(bytes.data(), bytes.size());
}

std::optional<Hash128> Hash128::Parse(std::string_view hex) {
    // The exact length keeps both digit reads below within the text. Each pair makes one byte:
    // "a0" gives 10 * 16 + 0 = 160.
    if (hex.size() != 32) return std::nullopt;
    Hash128 h;
    for (std::size_t i = 0; i < 16; ++i) {
        int hi = HexValue(hex[2 * i]), lo = HexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        h.bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return h;
}

Hash128 Hash128::Of(const void* data, std::size_t size) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(static_cast<const unsigned char*>(data), size, digest);
    Hash128 h;
    std::copy(digest, digest + 16, h.bytes.begin());
    return h;
}

AssetBundleManifest AssetBundleManifest::Parse(const nlohmann::ordered_json& json, std::vector<std::string>* errors) {
    AssetBundleManifest m;
    // Without an error list the messages are dropped, but bad entries are skipped all the same.
    auto fail = [errors](std::string text) {
        if (errors) errors->push_back(std::move(text));
    };
    // The key is tested before it is read because operator[] on a const JSON object requires the
    // key to exist.
    if (!json.is_object() || !json.contains("bundles") || !json["bundles"].is_array()) {
        fail("manifest is not {\"bundles\": [...]}");
        return m;
    }
    for (const auto& item : json["bundles"]) {
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) {
            fail("manifest entry without a name");
            continue;
        }
        Bundle b;
        b.name = item["name"].get<std::string>();
        if (const char* problem = AssetPathProblem(b.name); *problem) {
            fail("manifest package name \"" + b.name + "\" refused: " + problem);
            continue;
        }
        auto hashIt = item.find("hash");
        std::optional<Hash128> hash;
        // A missing hash, one that is not a string and one that does not parse all leave the
        // optional empty and share the message below.
        if (hashIt != item.end() && hashIt->is_string()) hash = Hash128::Parse(hashIt->get<std::string>());
        if (!hash) {
            fail("manifest package \"" + b.name + "\" has no valid hash");
            continue;
        }
        b.hash = *hash;
        if (auto deps = item.find("dependencies"); deps != item.end() && deps->is_array()) {
            for (const auto& d : *deps) {
                // An entry that is not a string is passed over silently, while a refused name is
                // reported. Either way the package itself stays in.
                if (!d.is_string()) continue;
                std::string dep = d.get<std::string>();
                if (!IsSafeAssetPath(dep)) {
                    fail("dependency \"" + dep + "\" of \"" + b.name + "\" refused");
                    continue;
                }
                b.dependencies.push_back(std::move(dep));
            }
        }
        if (auto v = item.find("variant"); v != item.end() && v->is_string()) b.variant = v->get<std::string>();
        // Add would replace the earlier bundle, so the duplicate has to be caught here for the
        // first entry to win.
        if (m.Find(b.name)) {
            fail("manifest lists \"" + b.name + "\" twice; the first entry is kept");
            continue;
        }
        m.Add(std::move(b));
    }
    return m;
}

nlohmann::ordered_json AssetBundleManifest::ToJson() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& b : bundles_) {
        nlohmann::ordered_json item;
        item["name"] = b.name;
        item["hash"] = b.hash.ToString();
        item["dependencies"] = b.dependencies;
        // Parse leaves the variant empty when the key is absent, so omitting it loses nothing on
        // the way back.
        if (!b.variant.empty()) item["variant"] = b.variant;
        list.push_back(std::move(item));
    }
    nlohmann::ordered_json out;
    out["bundles"] = std::move(list);
    return out;
}

void AssetBundleManifest::Add(Bundle bundle) {
    if (auto it = index_.find(bundle.name); it != index_.end()) {
        // Replacing in place keeps the list order and every stored position valid.
        bundles_[it->second] = std::move(bundle);
        return;
    }
    // Must come before the push_back, while the size is still the new position and the name has
    // not been moved away.
    index_.emplace(bundle.name, bundles_.size());
    bundles_.push_back(std::move(bundle));
}

const AssetBundleManifest::Bundle* AssetBundleManifest::Find(std::string_view name) const {
    auto it = index_.find(std::string(name));
    // The pointer leads into the vector, so an Add that makes it grow invalidates it.
    return it == index_.end() ? nullptr : &bundles_[it->second];
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> out;
    out.reserve(bundles_.size());
    for (const auto& b : bundles_) out.push_back(b.name);
    return out;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundlesWithVariant() const {
    std::vector<std::string> out;
    for (const auto& b : bundles_)
        if (!b.variant.empty()) out.push_back(b.name);
    return out;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view name) const {
    const Bundle* b = Find(name);
    return b ? b->dependencies : std::vector<std::string>{};
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view name) const {
    std::vector<std::string> out;
    // Seeding the set with the starting name keeps it out of the result when a cycle leads back to
    // it.
    std::unordered_set<std::string> seen{std::string(name)};
    std::deque<std::string> todo{std::string(name)};
    // If a needs b and c, and b needs d and a, the first round yields b, c; the second adds d and
    // skips a, giving b, c, d.
    while (!todo.empty()) {
        const Bundle* b = Find(todo.front());
        todo.pop_front();
        // A dependency the manifest does not list stays in the result but leads no further.
        if (!b) continue;
        for (const auto& d : b->dependencies)
            if (seen.insert(d).second) {
                out.push_back(d);
                todo.push_back(d);
            }
    }
    return out;
}

Hash128 AssetBundleManifest::GetAssetBundleHash(std::string_view name) const {
    const Bundle* b = Find(name);
    return b ? b->hash : Hash128{};
}

}  // namespace engine
