#pragma once
// Where assets come from, by asset path ("UI/Round/bubble_1.png"). The plain-folder source serves
// a content tree on disk; packages serve the same paths from their files.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/asset.h"
#include "engine/assets/asset_path.h"

namespace engine {

class AssetSource {
public:
    virtual ~AssetSource() = default;
    // Empty when the asset does not exist or cannot be read as that type; the reason is logged.
    virtual std::shared_ptr<Asset> Load(std::string_view assetPath, AssetType type) = 0;
    // Whether Load could find the asset at all, for assets content may leave out (a font that
    // the system has): asking first keeps a missing one from being reported. True where a source
    // cannot tell without loading.
    virtual bool Contains(std::string_view /*assetPath*/) const { return true; }
};

class FolderAssetSource final : public AssetSource {
public:
    explicit FolderAssetSource(std::filesystem::path root) : root_(std::move(root)) {}
    std::shared_ptr<Asset> Load(std::string_view assetPath, AssetType type) override;
    bool Contains(std::string_view assetPath) const override;
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace engine
