/*
 * Loads assets from a directory tree: an asset path is checked, joined to the root, read whole
 * into memory and handed to the decoder for the asked type. A refused path, a missing file and a
 * decoding failure each log their reason and give null, so callers need only test the pointer.
 */
#include "engine/assets/asset_source.h"

#include "engine/assets/decode.h"
#include "engine/assets/file_bytes.h"
#include "engine/core/log.h"

namespace engine {

std::shared_ptr<Asset> FolderAssetSource::Load(std::string_view assetPath, AssetType type) {
    if (!IsSafeAssetPath(assetPath)) {
        LogError("asset path refused: \"" + std::string(assetPath) + "\"");
        return nullptr;
    }
    const std::filesystem::path file = root_ / std::filesystem::path(std::string(assetPath));
    // An atlas is two files, which DecodeAsset cannot take: "UI/common.png" is read together with
    // "UI/common.atlas.json".
    if (type == AssetType::Atlas) {
        std::filesystem::path frames = file;
        frames.replace_extension(".atlas.json");
        const auto png = ReadFileBytes(file);
        const auto list = ReadFileBytes(frames);
        if (!png || !list) {
            LogError("asset not found: \"" + std::string(assetPath) + "\" (atlas needs its .atlas.json)");
            return nullptr;
        }
        DecodeResult result = DecodeAtlas(AssetNameOf(assetPath), *png, *list);
        if (!result.asset) LogError("asset \"" + std::string(assetPath) + "\": " + result.error);
        return result.asset;
    }
    const auto bytes = ReadFileBytes(file);
    if (!bytes) {
        LogError("asset not found: \"" + std::string(assetPath) + "\"");
        return nullptr;
    }
    DecodeResult result = DecodeAsset(assetPath, *bytes, type);
    if (!result.asset) LogError("asset \"" + std::string(assetPath) + "\": " + result.error);
    return result.asset;
}

bool FolderAssetSource::Contains(std::string_view assetPath) const {
    std::error_code ec;
    // The path check comes first, so a refused name never reaches the disk. With ec, a file system
    // error reads as false instead of throwing.
    return IsSafeAssetPath(assetPath) &&
           std::filesystem::is_regular_file(root_ / std::filesystem::path(std::string(assetPath)), ec);
}

}  // namespace engine
