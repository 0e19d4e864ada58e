/*
 * Turns asset type values into printable names, with "Unknown" for a value outside the enum, and
 * looks up atlas sprites by name.
 */
#include "engine/assets/asset.h"

namespace engine {

std::string_view AssetTypeName(AssetType type) {
    switch (type) {
        case AssetType::Text: return "Text";
        case AssetType::Texture: return "Texture";
        case AssetType::Sprite: return "Sprite";
        case AssetType::Atlas: return "Atlas";
        case AssetType::AudioClip: return "AudioClip";
        case AssetType::Layout: return "Layout";
        case AssetType::Manifest: return "Manifest";
    }
    return "Unknown";
}

std::shared_ptr<const Sprite> Atlas::Find(std::string_view spriteName) const {
    // A linear scan with exact comparison; when two sprites share a name, the first in list order
    // wins.
    for (const auto& sprite : sprites)
        if (sprite->name == spriteName) return sprite;
    return nullptr;
}

}  // namespace engine
