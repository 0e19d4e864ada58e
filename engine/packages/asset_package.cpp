/*
 * Answers asset requests by name and type from a list of entries built up front. AddEntry appends
 * to the list and records the position in three maps; the load calls turn a name into an entry
 * through Find, then pick the object fitting the type through AsType. The maps hold positions in
 * the list, so entries must not be removed or reordered one by one. Unload clears list and maps
 * together and sets the flag that makes later lookups answer empty.
 */
#include "engine/packages/asset_package.h"

#include "engine/assets/decode.h"

namespace engine {

void AssetPackage::AddEntry(Entry entry) {
    // Taken before the push_back, when the size equals the new entry's position. The entry is
    // moved last because path refers into it.
    const std::size_t index = entries_.size();
    const std::string& path = entry.path;
    const auto slash = path.find_last_of('/');
    by_path_.emplace(path, index);
    by_file_.emplace(slash == std::string::npos ? path : path.substr(slash + 1), index);
    by_name_.emplace(AssetNameOf(path), index);
    entries_.push_back(std::move(entry));
}

std::vector<std::string> AssetPackage::GetAllAssetNames() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const auto& e : entries_) names.push_back(e.path);
    return names;
}

const AssetPackage::Entry* AssetPackage::Find(std::string_view name) const {
    if (unloaded_) return nullptr;
    const std::string key(name);
    // The order settles clashes: a full path beats a file name, which beats an asset name.
    for (const auto* lookup : {&by_path_, &by_file_, &by_name_})
        if (auto it = lookup->find(key); it != lookup->end()) return &entries_[it->second];
    return nullptr;
}

std::shared_ptr<Asset> AssetPackage::AsType(const Entry& e, AssetTypeFilter type) {
    if (!type) return e.asset;
    // A PNG that failed to decode has no texture, so it falls through to the natural type check
    // and answers with its empty asset.
    if (e.texture) {
        switch (*type) {
            case AssetType::Texture: return e.texture;
            case AssetType::Sprite: return e.asset;
            case AssetType::Atlas: return e.atlas;
            default: return nullptr;
        }
    }
    return *type == e.naturalType ? e.asset : nullptr;
}

std::shared_ptr<Asset> AssetPackage::LoadAsset(std::string_view name, AssetTypeFilter type) const {
    const Entry* e = Find(name);
    return e ? AsType(*e, type) : nullptr;
}

std::vector<std::shared_ptr<Asset>> AssetPackage::LoadAllAssets(AssetTypeFilter type) const {
    std::vector<std::shared_ptr<Asset>> out;
    if (unloaded_) return out;
    for (const auto& e : entries_)
        if (auto a = AsType(e, type)) out.push_back(std::move(a));
    return out;
}

std::vector<std::shared_ptr<Asset>> AssetPackage::LoadAssetWithSubAssets(std::string_view name,
                                                                         AssetTypeFilter type) const {
    std::vector<std::shared_ptr<Asset>> out;
    const Entry* e = Find(name);
    if (!e) return out;
    // An atlas answers with its sprites alone, so asking for Texture here gives an empty list.
    if (e->atlas) {
        for (const auto& sprite : e->atlas->sprites)
            // The atlas's sprites are const to its users; the package owns them all the same.
            if (!type || *type == AssetType::Sprite) out.push_back(std::const_pointer_cast<Sprite>(sprite));
        return out;
    }
    if (auto a = AsType(*e, type ? type : AssetTypeFilter(e->naturalType))) out.push_back(std::move(a));
    return out;
}

void AssetPackage::Unload(bool unloadAllLoadedObjects) {
    if (unloadAllLoadedObjects) {
        for (auto& e : entries_) {
            if (e.atlas)
                for (const auto& sprite : e.atlas->sprites) std::const_pointer_cast<Sprite>(sprite)->Destroy();
            for (Asset* a : {static_cast<Asset*>(e.atlas.get()), static_cast<Asset*>(e.texture.get()), e.asset.get()})
                if (a) a->Destroy();
        }
    }
    // Drops only the package's own references; objects held elsewhere live on.
    entries_.clear();
    by_path_.clear();
    by_file_.clear();
    by_name_.clear();
    unloaded_ = true;
}

}  // namespace engine
