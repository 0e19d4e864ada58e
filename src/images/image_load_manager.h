#pragma once
// ImageLoadManager: pictures from URLs (avatars, banners) shown in UI image elements. Every
// picture loaded stays in a memory cache for the manager's life and is written as a PNG into the
// disk cache (<temporary cache>/images/<MD5 of the URL>.png), so later sessions show it without
// a download. At shutdown a disk cache above rs_max_disk_save bytes is emptied as a whole.
//
// Loads are tasks on the manager's scene object, stepped once per frame; downloads go through
// engine::WebRequest (file:// for the disk copy), so nothing waits on the network. A picture that
// does not decode is a failed load: nothing is shown and nothing is cached. Main thread only;
// several loads of one URL may run at once, and the last to finish wins the cache entry.
//
// Lives in a folder of its own beside common/: its cache key is DigestUtils' MD5 (src/net), and
// the net subsystem itself stands on common.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/asset.h"
#include "engine/core/task.h"
#include "src/common/component_singleton.h"
#include "src/net/game_const.h"

namespace engine {
class Graphic;
class Image;
class RawImage;
}  // namespace engine

namespace zintra {

enum class SpriteCachingStratege {
    networking = 0,  // always download
    memory = 1,      // memory cache, then download
    memoryDisk = 2,  // memory cache, then disk file, then download
};

class ImageLoadManager : public ComponentSingleton<ImageLoadManager> {
public:
    static constexpr int64_t rs_max_disk_save = 209715200;  // bytes (200 MiB)

    // The largest picture downloaded (a build setting, 16 MiB in development): a longer body is
    // stopped as it arrives and the load fails.
    std::uint64_t maxPictureBytes = GameConst::PICTURE_SIZE_LIMIT();

    std::map<std::string, std::shared_ptr<const engine::Sprite>> rs_cache_sprite;
    std::map<std::string, std::shared_ptr<const engine::Texture>> rs_cache_texture;

    // Shows url in image: deft (when given) at once, then the cached or loaded picture.
    void SetUrlSprite(engine::Image* image, const std::string& url, std::shared_ptr<const engine::Sprite> deft = nullptr,
                      SpriteCachingStratege stratege = SpriteCachingStratege::memoryDisk);
    void SetUrlTexture(engine::RawImage* image, const std::string& url,
                       std::shared_ptr<const engine::Texture> deft = nullptr,
                       SpriteCachingStratege stratege = SpriteCachingStratege::memoryDisk);
    // Downloads url into the texture cache unless it is there already.
    void CacheTextureToMemory(const std::string& url);

    // The disk cache folder (ending in "/"), created if missing; nullopt when it cannot be.
    std::optional<std::filesystem::path> GetDiskTexturePath() const;
    // Writes tex as PNG under the key of url; any error is ignored.
    void SaveTextureToDisk(const std::string& url, const engine::Texture& tex) const;
    // Total bytes of every file below dirPath, sub-folders included; 0 for a missing folder.
    static int64_t GetDirectoriesSize(const std::filesystem::path& dirPath);
    // The cache key and disk file name stem: MD5 of the URL, 32 lower-case hex digits.
    static std::string CacheKey(const std::string& url);

    // Empties the disk cache folder when it holds more than rs_max_disk_save bytes; runs when
    // the manager is destroyed. True when it was deleted.
    bool TrimDiskCache() const;

    // Makes this manager the one that shows URL pictures for the scripts (LoadSpriteByUrl):
    // memoryDisk, no default picture. The manager itself is made on the first picture.
    static void InstallAsUrlSpriteLoader();

    void Init() override;
    void OnDestroy() override;

private:
    enum class Target { Sprite, Texture };
    engine::Task LoadUrlSprite(engine::Image* image, std::string url, bool isLoacl);
    engine::Task LoadUrlTexture(engine::RawImage* image, std::string url, bool isLoacl);
    // The load task of both: the element is an Image for sprites, a RawImage (or none) for textures.
    engine::Task LoadUrl(Target target, engine::Graphic* element, std::string url, bool isLoacl);
    // Where a load task reads from: the disk copy when isLoacl, else url.
    std::string SourceUrl(const std::string& url, bool isLoacl) const;
};

}  // namespace zintra
