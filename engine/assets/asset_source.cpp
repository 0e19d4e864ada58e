#include "engine/assets/asset_source.h"

#include <fstream>
#include <iterator>

#include "engine/assets/decode.h"
#include "engine/core/log.h"

namespace engine {

namespace {

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& file, bool* ok) {
    std::ifstream in(file, std::ios::binary);
    *ok = static_cast<bool>(in);
    if (!*ok) return {};
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    *ok = !in.bad();
    return bytes;
}

}  // namespace

std::shared_ptr<Asset> FolderAssetSource::Load(std::string_view assetPath, AssetType type) {
    if (!IsSafeAssetPath(assetPath)) {
        LogError("asset path refused: \"" + std::string(assetPath) + "\"");
        return nullptr;
    }
    const std::filesystem::path file = root_ / std::filesystem::path(std::string(assetPath));
    bool ok = false;
    if (type == AssetType::Atlas) {
        std::filesystem::path frames = file;
        frames.replace_extension(".atlas.json");
        auto png = ReadFile(file, &ok);
        bool framesOk = false;
        auto list = ReadFile(frames, &framesOk);
        if (!ok || !framesOk) {
            LogError("asset not found: \"" + std::string(assetPath) + "\" (atlas needs its .atlas.json)");
            return nullptr;
        }
        DecodeResult result = DecodeAtlas(AssetNameOf(assetPath), png, list);
        if (!result.asset) LogError("asset \"" + std::string(assetPath) + "\": " + result.error);
        return result.asset;
    }
    auto bytes = ReadFile(file, &ok);
    if (!ok) {
        LogError("asset not found: \"" + std::string(assetPath) + "\"");
        return nullptr;
    }
    DecodeResult result = DecodeAsset(assetPath, bytes, type);
    if (!result.asset) LogError("asset \"" + std::string(assetPath) + "\": " + result.error);
    return result.asset;
}

}  // namespace engine
