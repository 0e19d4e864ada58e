#pragma once
// Turns the bytes of one asset file into an asset of the asked type. Outside data: every failure
// is returned with a message, nothing throws. Safe on any thread (no SDL video state is touched).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/assets/asset.h"

namespace engine {

struct DecodeResult {
    std::shared_ptr<Asset> asset;  // empty on failure
    std::string error;
};

// The type a file of this path holds when nobody asks for a particular one.
AssetType NaturalAssetType(std::string_view path);

// Name an asset is asked for by: the file name without folders and extension.
std::string AssetNameOf(std::string_view path);

// path: the asset path, whose extension chooses the decoder (".png", ".json" atlas/layout
// frame lists beside their PNG are given through DecodeAtlas). Text accepts any file.
DecodeResult DecodeAsset(std::string_view path, std::span<const std::uint8_t> bytes, AssetType type);

// Why `bytes` is no JSON object, with the line and column where a syntax error is ("line 3,
// column 7: ..."); empty when it is one. What a layout's author needs to find the typo.
std::string JsonObjectProblem(std::span<const std::uint8_t> bytes);

// Largest image accepted: 8192 on a side, 32 megapixels (128 MB decoded).
inline constexpr std::uint32_t kMaxTextureSide = 8192;
inline constexpr std::uint64_t kMaxTexturePixels = 32ull << 20;

// Null, with the reason in `error`, for bytes that are no PNG or one past the limits above.
std::shared_ptr<Texture> DecodePng(std::string_view name, std::span<const std::uint8_t> bytes, std::string& error);

// Atlas: a PNG and its frame list {"frames": [{"name": "a", "x": 0, "y": 0, "w": 8, "h": 8,
// "pivot": [0.5, 0.5]}, ...]}. Frames outside the texture are refused.
DecodeResult DecodeAtlas(std::string_view name, std::span<const std::uint8_t> png,
                         std::span<const std::uint8_t> frameList);
// The same over a texture decoded already (a package decodes each PNG once).
DecodeResult DecodeAtlasFrames(std::string_view name, std::shared_ptr<const Texture> texture,
                               std::span<const std::uint8_t> frameList);

// Where the frame list of the atlas at `pngPath` lives: "UI/common.png" -> "UI/common.atlas.json".
std::string AtlasFrameListPath(std::string_view pngPath);

// File name "AssetBundleManifest" (no extension): the package manifest object.
inline constexpr std::string_view kManifestAssetName = "AssetBundleManifest";

}  // namespace engine
