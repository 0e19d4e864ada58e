#pragma once
// Assets for layouts instantiated by scripts: the package manager's asset cache first (what the
// scripts loaded with ABundleManager), then the streaming folder read as a plain content tree
// (development runs over an unpacked content folder). Main thread.
#include "engine/assets/asset_source.h"

namespace zintra {

class PackageAssetSource final : public engine::AssetSource {
public:
    std::shared_ptr<engine::Asset> Load(std::string_view assetPath, engine::AssetType type) override;
};

}  // namespace zintra
