/*
 * Turns file bytes into asset objects. DecodeAsset switches on the asked type and covers
 * everything held in one file; an atlas needs a picture and a frame list and so enters through
 * DecodeAtlas or, with its texture already decoded, DecodeAtlasFrames. Pictures go through
 * DecodePng, which checks the header size and the chunk lengths before SDL_image sees the bytes,
 * then through SurfaceToTexture, which makes tightly packed RGBA rows. A result carries either an
 * asset or an error text, and the PNG loader's one-time setup is the only state shared between
 * calls.
 */
#include "engine/assets/decode.h"
#include "engine/assets/decode_surface.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

namespace engine {

namespace {

// Gives the extension in lower case without its dot, or "" if there is none. A dot before the last
// slash belongs to a folder: "v1.2/readme" gives "", "UI/A.PNG" gives "png".
std::string LowerExtension(std::string_view path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    std::string ext(path.substr(dot + 1));
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // the bytes of non-ASCII letters are where char is signed.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::shared_ptr<Sprite> WholeSprite(std::string_view name, std::shared_ptr<const Texture> texture) {
    auto sprite = std::make_shared<Sprite>(std::string(name));
    // The size must be read before the next line moves the texture pointer away.
    sprite->rect = {0, 0, texture->width, texture->height};
    sprite->texture = std::move(texture);
    return sprite;
}

// A missing field reads as 0; anything but an integer in [0, 2^24] is refused.
bool FrameField(const nlohmann::json& frame, const char* key, int& out) {
    auto it = frame.find(key);
    if (it == frame.end()) {
        out = 0;
        return true;
    }
    if (!it->is_number_integer()) return false;
    // An unsigned number too big for int64 turns negative here (2^64 - 1 becomes -1), so the range
    // test below refuses it too.
    const auto v = it->get<std::int64_t>();
    // The upper bound also keeps sums within int: x + w is at most 2^25.
    if (v < 0 || v > (1 << 24)) return false;
    out = static_cast<int>(v);
    return true;
}

// Walks the chunks from the signature to IEND; false, with the reason, when one runs past the end
// of the bytes or none is IEND.
bool PngChunksFit(std::span<const std::uint8_t> bytes, std::string& error) {
    std::size_t at = 8;  // past the signature
    // Length, type and checksum take 12 bytes, the smallest possible chunk. The min keeps the
    // unsigned subtraction from wrapping when the input is shorter than the signature.
    while (bytes.size() - std::min(at, bytes.size()) >= 12) {
        const std::uint64_t length = (std::uint64_t{bytes[at]} << 24) | (std::uint64_t{bytes[at + 1]} << 16) |
                                     (std::uint64_t{bytes[at + 2]} << 8) | std::uint64_t{bytes[at + 3]};
        // The loop condition guarantees at + 12 <= size, so this cannot wrap. With 100 bytes and
        // at = 33, a chunk may hold up to 55 data bytes.
        if (length > bytes.size() - at - 12) {
            error = "PNG chunk at byte " + std::to_string(at) + " runs past the end of the picture";
            return false;
        }
        if (std::memcmp(&bytes[at + 4], "IEND", 4) == 0) return true;
        // The length field counts the data alone: a 13-byte IHDR at 8 puts the next chunk at 33.
        at += 12 + static_cast<std::size_t>(length);
    }
    error = "PNG ends before its IEND chunk";
    return false;
}

}  // namespace

// Takes ownership of the loaded surface and frees it whether or not the conversion works, so a
// caller must not touch it afterwards. RGBA32 means the byte order R, G, B, A on any platform.
std::shared_ptr<Texture> SurfaceToTexture(std::string_view name, SDL_Surface* loaded, std::string& error) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = SDL_GetError();
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(std::string(name));
    texture->width = rgba->w;
    texture->height = rgba->h;
    texture->rgba.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    const auto rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    // Rows are copied one at a time because SDL may pad them: pitch can exceed width * 4, while
    // Texture has no gaps.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(texture->rgba.data() + static_cast<std::size_t>(y) * rowBytes,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch),
                    rowBytes);
    SDL_FreeSurface(rgba);
    return texture;
}

AssetType NaturalAssetType(std::string_view path) {
    const std::string ext = LowerExtension(path);
    if (ext == "png") return AssetType::Sprite;
    if (ext == "mp3" || ext == "ogg" || ext == "wav") return AssetType::AudioClip;
    // The extension here is just "json", so a layout is told from other JSON by its longer suffix.
    if (EndsWith(path, ".layout.json")) return AssetType::Layout;
    const auto slash = path.find_last_of('/');
    // The whole file name has to match: "x/AssetBundleManifest" is the manifest,
    // "AssetBundleManifest.json" is text.
    if ((slash == std::string_view::npos ? path : path.substr(slash + 1)) == kManifestAssetName)
        return AssetType::Manifest;
    return AssetType::Text;
}

std::string AssetNameOf(std::string_view path) {
    const auto slash = path.find_last_of('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // 12 is the length of ".layout.json". Cutting at the last dot would name "menu.layout.json"
    // "menu.layout" instead of "menu".
    if (EndsWith(file, ".layout.json")) return std::string(file.substr(0, file.size() - 12));
    const auto dot = file.find_last_of('.');
    return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

std::shared_ptr<Texture> DecodePng(std::string_view name, std::span<const std::uint8_t> bytes, std::string& error) {
    // A few bytes can claim a huge image: the size in the header is checked before anything is
    // allocated for it.
    if (bytes.size() >= 24) {
        // PNG stores its numbers high byte first; IHDR, the first chunk, has the width at byte 16
        // and the height at byte 20.
        auto be32 = [&](std::size_t at) {
            return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
                   (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
        };
        // 64-bit values keep w * h from overflowing. Both limits are needed: 8192x8192 passes the
        // side limit but has twice the pixels allowed, while 8192x4096 just fits.
        const std::uint64_t w = be32(16), h = be32(20);
        if (w > kMaxTextureSide || h > kMaxTextureSide || w * h > kMaxTexturePixels) {
            error = "PNG too large (" + std::to_string(w) + "x" + std::to_string(h) + ")";
            return nullptr;
        }
    }
    // Every chunk must lie within the bytes given, up to IEND: libpng believes a chunk's length
    // and, reading from memory that ends sooner, spends tens of seconds checksumming a 4 GB chunk
    // that a few hundred bytes can claim.
    if (std::string problem; !PngChunksFit(bytes, problem)) {
        error = problem;
        return nullptr;
    }
    // SDL_image loads its PNG support on first use; packages decode on several threads at once.
    static std::once_flag pngReady;
    // Threads arriving during the first call wait until IMG_Init has returned.
    std::call_once(pngReady, [] { IMG_Init(IMG_INIT_PNG); });
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = SDL_GetError();
        return nullptr;
    }
    // IMG_isPNG puts the stream back where it was, so the loader below starts at the signature.
    if (!IMG_isPNG(rw)) {
        SDL_RWclose(rw);
        error = "not a PNG image";
        return nullptr;
    }
    SDL_Surface* loaded = IMG_LoadPNG_RW(rw);
    // The loader leaves the stream open, so it is closed here before the result is tested, which
    // covers both outcomes. Closing does not touch the caller's bytes.
    SDL_RWclose(rw);
    if (!loaded) {
        error = IMG_GetError();
        return nullptr;
    }
    return SurfaceToTexture(name, loaded, error);
}

DecodeResult DecodeAtlas(std::string_view name, std::span<const std::uint8_t> png,
                         std::span<const std::uint8_t> frameList) {
    DecodeResult result;
    std::shared_ptr<Texture> texture = DecodePng(name, png, result.error);
    if (!texture) return result;
    return DecodeAtlasFrames(name, std::move(texture), frameList);
}

std::string AtlasFrameListPath(std::string_view pngPath) {
    const auto slash = pngPath.find_last_of('/');
    const auto dot = pngPath.find_last_of('.');
    // As in LowerExtension, a dot in a folder name does not count: "a.b/common" keeps its full
    // path as the stem.
    std::string_view stem = (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
                                ? pngPath
                                : pngPath.substr(0, dot);
    return std::string(stem) + ".atlas.json";
}

DecodeResult DecodeAtlasFrames(std::string_view name, std::shared_ptr<const Texture> texture,
                               std::span<const std::uint8_t> frameList) {
    DecodeResult result;
    // The last argument turns exceptions off; a syntax error gives a discarded value instead.
    auto json = nlohmann::json::parse(frameList.begin(), frameList.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("frames") || !json["frames"].is_array()) {
        result.error = "atlas frame list is not {\"frames\": [...]}";
        return result;
    }
    auto atlas = std::make_shared<Atlas>(std::string(name));
    atlas->texture = texture;
    // One bad frame refuses the whole atlas: result.asset is set only after the loop, so no partly
    // filled atlas gets out.
    for (const auto& frame : json["frames"]) {
        // is_object must come first, since value() throws on anything else. A missing name reads
        // as null and fails the same string test as a wrong type.
        if (!frame.is_object() || !frame.value("name", nlohmann::json()).is_string()) {
            result.error = "atlas frame without a name";
            return result;
        }
        auto sprite = std::make_shared<Sprite>(frame["name"].get<std::string>());
        // Each sprite shares the texture, so a sprite kept after its atlas is gone still has its
        // pixels.
        sprite->texture = texture;
        PixelRect& r = sprite->rect;
        // The frame list is outside data: a field of the wrong type or beyond int range would
        // throw or overflow, so every field is read as a bounded integer.
        const bool numeric = FrameField(frame, "x", r.x) && FrameField(frame, "y", r.y) &&
                             FrameField(frame, "w", r.w) && FrameField(frame, "h", r.h);
        // A frame may touch the edge: in a texture 64 wide, x = 56 with w = 8 fits and x = 57 does
        // not. A missing w or h was read as 0 and is refused here.
        if (!numeric || r.w <= 0 || r.h <= 0 || r.x + r.w > texture->width || r.y + r.h > texture->height) {
            result.error = "atlas frame \"" + sprite->name + "\" lies outside its texture";
            return result;
        }
        // The pivot is optional: if it is absent or malformed, the sprite keeps its default centre
        // and the frame is still accepted.
        if (frame.contains("pivot") && frame["pivot"].is_array() && frame["pivot"].size() == 2 &&
            frame["pivot"][0].is_number() && frame["pivot"][1].is_number())
            sprite->pivot = {frame["pivot"][0].get<float>(), frame["pivot"][1].get<float>()};
        atlas->sprites.push_back(std::move(sprite));
    }
    result.asset = std::move(atlas);
    return result;
}

std::string JsonObjectProblem(std::span<const std::uint8_t> bytes) {
    try {
        // This parse is allowed to throw because the exception carries the error's position, which
        // a discarded value lacks.
        const auto json = nlohmann::ordered_json::parse(bytes.begin(), bytes.end());
        return json.is_object() ? std::string() : std::string("the document is not an object");
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte counts from 1 and points at the character that broke the parse.
        const std::size_t at = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, bytes.size());
        int line = 1, column = 1;
        for (std::size_t i = 0; i < at; ++i) {
            if (bytes[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        // nlohmann's text repeats its own position ("[json.exception.parse_error.101] parse
        // error at line 1, column 5: ..."): keep the part after it.
        if (const auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
        return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
    }
}

DecodeResult DecodeAsset(std::string_view path, std::span<const std::uint8_t> bytes, AssetType type) {
    DecodeResult result;
    const std::string name = AssetNameOf(path);
    switch (type) {
        case AssetType::Text:
            // The span only borrows the caller's bytes, so the asset takes its own copy.
            result.asset = std::make_shared<TextAsset>(name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
            return result;
        case AssetType::Texture:
            result.asset = DecodePng(name, bytes, result.error);
            return result;
        case AssetType::Sprite:
            // On failure DecodePng has already filled in the error, and the asset stays empty.
            if (auto texture = DecodePng(name, bytes, result.error)) result.asset = WholeSprite(name, texture);
            return result;
        case AssetType::AudioClip: {
            const std::string ext = LowerExtension(path);
            // The extension alone decides; the sound data is not examined here. The lower-case
            // form also becomes the clip's format.
            if (ext != "mp3" && ext != "ogg" && ext != "wav") {
                result.error = "not an audio clip (mp3, ogg or wav)";
                return result;
            }
            result.asset = std::make_shared<AudioClip>(name, ext, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
            return result;
        }
        case AssetType::Layout:
        case AssetType::Manifest: {
            auto json = nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
            if (json.is_discarded() || !json.is_object()) {
                // JsonObjectProblem parses the bytes a second time to locate the mistake, a cost
                // paid only by documents that fail.
                result.error = "not a JSON object (" + JsonObjectProblem(bytes) + ")";
                return result;
            }
            if (type == AssetType::Layout)
                result.asset = std::make_shared<LayoutTemplate>(name, std::move(json));
            else
                result.asset = std::make_shared<ManifestAsset>(name, std::move(json));
            return result;
        }
        case AssetType::Atlas:
            result.error = "an atlas needs its frame list: decode it with DecodeAtlas";
            return result;
    }
    // Reached only by a value outside the enum, as every enumerator returns above. Having no
    // default lets compilers warn when a new type lacks a case.
    result.error = "unknown asset type";
    return result;
}

}  // namespace engine
