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

bool IsSafeAssetPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    if (path.find(':') != std::string_view::npos || path.find('\\') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (unsigned char c : part)
            if (c < 0x20 || c == 0x7f) return false;
        start = end + 1;
    }
    return true;
}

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
