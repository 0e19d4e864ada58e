#include "src/scripting/package_asset_source.h"

#include "engine/core/folders.h"
#include "src/packages/abundle_manager.h"

namespace zintra {

std::shared_ptr<engine::Asset> PackageAssetSource::Load(std::string_view assetPath, engine::AssetType type) {
    if (ABundleManager* packages = ABundleManager::mInstance) {
        if (const CachedAsset* cached = packages->GetAssetCache(assetPath)) {
            if (cached->asset && !cached->asset->destroyed) {
                // A PNG is cached as its texture or its sprite, whichever the package was taken as.
                if (cached->asset->type() == type) return cached->asset;
            }
            for (const auto& a : cached->assets)
                if (a && a->type() == type) return a;
        }
    }
    engine::FolderAssetSource folder(engine::AppFolders().streaming);
    return folder.Load(assetPath, type);
}

}  // namespace zintra
