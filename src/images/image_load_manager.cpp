/*
 * Fetches pictures by URL for image elements and keeps them in memory, with PNG copies on disk. A
 * request is answered from the memory maps when its strategy allows; otherwise a coroutine loads
 * the disk copy or the network address, decodes it, shows it if the element is still there, and
 * stores it in memory. One digest of the URL keys both maps and names the disk file, so the layers
 * agree on what a picture is. The disk folder is measured when the manager is destroyed and
 * dropped as a whole if it has grown too large.
 */
#include "src/images/image_load_manager.h"

#include <fstream>
#include <system_error>

#include "engine/assets/decode_picture.h"
#include "engine/png/encode_png.h"
#include "engine/core/folders.h"
#include "engine/ui/image.h"
#include "engine/web/web_request.h"
#include "src/common/url_sprite_loader.h"
#include "src/net/digest_utils.h"

namespace zintra {

namespace {

// An element may have been destroyed while its picture was on the way: only a component the
// world still holds is touched.
bool IsLive(engine::World& world, const engine::Graphic* element) {
    // The pointer may dangle, so it is only compared by address until the world's own list
    // confirms it.
    if (!element) return false;
    for (const engine::Graphic* c : world.FindObjectsOfType<engine::Graphic>(true))
        if (c == element) return !c->isDestroyed();
    return false;
}

// The texture a finished request produced; nullptr for a network error or bytes that are no
// PNG, JPEG or WebP picture (an HTTP error page among them).
std::shared_ptr<const engine::Texture> Decoded(const engine::WebRequest& request, const std::string& key) {
    if (!request.isDone() || request.isNetworkError()) return nullptr;
    const std::string& body = request.downloadText();
    if (body.empty()) return nullptr;
    std::string error;
    return engine::DecodePicture(key, {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()}, error);
}

// The rectangle spans the full texture, so a 200 by 100 picture gives {0, 0, 200, 100}. The sprite
// shares ownership of the texture and keeps it alive.
std::shared_ptr<const engine::Sprite> WholeSprite(const std::shared_ptr<const engine::Texture>& texture) {
    auto sprite = std::make_shared<engine::Sprite>(texture->name);
    sprite->texture = texture;
    sprite->rect = {0, 0, texture->width, texture->height};
    sprite->pivot = {0.0f, 0.0f};
    return sprite;
}

}  // namespace

void ImageLoadManager::InstallAsUrlSpriteLoader() {
    // Instance is looked up at each request rather than captured, so the installed loader never
    // holds a pointer to a destroyed manager.
    UrlSpriteLoader::Install([](engine::Image* img, const std::string& url) { Instance()->SetUrlSprite(img, url); });
}

void ImageLoadManager::Init() {}

void ImageLoadManager::OnDestroy() {
    TrimDiskCache();
    // The base class forgets the instance here; without this call Instance would go on returning
    // the destroyed component.
    ComponentSingleton::OnDestroy();
}

std::string ImageLoadManager::CacheKey(const std::string& url) { return DigestUtils::EncryptString(url); }

std::optional<std::filesystem::path> ImageLoadManager::GetDiskTexturePath() const {
    const std::filesystem::path folder = engine::AppFolders().temporaryCache / "images" / "";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // An existing folder is no error for create_directories, so success is judged by the error
    // code and by what is really at the path.
    if (ec || !std::filesystem::is_directory(folder, ec)) return std::nullopt;
    return folder;
}

// The decoded pixels are encoded again, so the disk copy is a PNG even when the download was JPEG
// or WebP. Every failure just leaves the picture uncached on disk.
void ImageLoadManager::SaveTextureToDisk(const std::string& url, const engine::Texture& tex) const {
    const std::optional<std::filesystem::path> folder = GetDiskTexturePath();
    if (!folder) return;
    std::string error;
    const std::vector<std::uint8_t> png = engine::EncodePng(tex, error);
    if (png.empty()) return;
    // Written beside and renamed over, so that a session that ends mid-write leaves no torn file.
    const std::filesystem::path file = *folder / (CacheKey(url) + ".png");
    const std::filesystem::path part = *folder / (CacheKey(url) + ".png.part");
    // A full disk shows at the write or only at the close, which flushes: either way the part
    // file goes and no empty or torn picture takes the cache's name.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    std::error_code ec;
    if (out) std::filesystem::rename(part, file, ec);
    if (!out || ec) std::filesystem::remove(part, ec);
}

// A file whose size cannot be read is skipped, while an error in the walk itself ends it and
// returns the sum so far.
int64_t ImageLoadManager::GetDirectoriesSize(const std::filesystem::path& dirPath) {
    std::error_code ec;
    int64_t total = 0;
    if (!std::filesystem::is_directory(dirPath, ec)) return 0;
    for (auto it = std::filesystem::recursive_directory_iterator(dirPath, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError)) {
            const auto size = it->file_size(sizeError);
            if (!sizeError) total += static_cast<int64_t>(size);
        }
    }
    return total;
}

bool ImageLoadManager::TrimDiskCache() const {
    const std::filesystem::path folder = engine::AppFolders().temporaryCache / "images";
    std::error_code ec;
    // A folder exactly at the limit is kept. Beyond it everything goes, not just the oldest files,
    // and later loads download again.
    if (!std::filesystem::is_directory(folder, ec) || GetDirectoriesSize(folder) <= rs_max_disk_save) return false;
    std::filesystem::remove_all(folder, ec);
    return !ec;
}

std::string ImageLoadManager::SourceUrl(const std::string& url, bool isLoacl) const {
    if (!isLoacl) return url;
    const std::optional<std::filesystem::path> folder = GetDiskTexturePath();
    if (!folder) return url;
    // A file URL lets the disk copy go through the same request and decoding as a download.
    return "file://" + (*folder / (CacheKey(url) + ".png")).string();
}

void ImageLoadManager::SetUrlSprite(engine::Image* image, const std::string& url,
                                    std::shared_ptr<const engine::Sprite> deft, SpriteCachingStratege stratege) {
    if (!image || url.empty()) return;
    // The placeholder goes in first, so it stays visible during the load and remains if the load
    // fails.
    if (deft) image->sprite = std::move(deft);
    // The networking strategy skips only this lookup; its result still replaces the cached entry
    // when it arrives.
    if (stratege != SpriteCachingStratege::networking) {
        if (auto it = rs_cache_sprite.find(CacheKey(url)); it != rs_cache_sprite.end()) {
            image->sprite = it->second;
            return;
        }
    }
    StartTask(LoadUrlSprite(image, url, stratege == SpriteCachingStratege::memoryDisk));
}

void ImageLoadManager::SetUrlTexture(engine::RawImage* image, const std::string& url,
                                     std::shared_ptr<const engine::Texture> deft, SpriteCachingStratege stratege) {
    if (!image || url.empty()) return;
    if (deft) image->texture = std::move(deft);
    if (stratege != SpriteCachingStratege::networking) {
        if (auto it = rs_cache_texture.find(CacheKey(url)); it != rs_cache_texture.end()) {
            image->texture = it->second;
            return;
        }
    }
    StartTask(LoadUrlTexture(image, url, stratege == SpriteCachingStratege::memoryDisk));
}

void ImageLoadManager::CacheTextureToMemory(const std::string& url) {
    if (url.empty() || rs_cache_texture.contains(CacheKey(url))) return;
    // With no element to show it in, the finished texture only fills the memory map and the disk
    // folder.
    StartTask(LoadUrlTexture(nullptr, url, false));
}

engine::Task ImageLoadManager::LoadUrlSprite(engine::Image* image, std::string url, bool isLoacl) {
    return LoadUrl(Target::Sprite, image, std::move(url), isLoacl);
}

engine::Task ImageLoadManager::LoadUrlTexture(engine::RawImage* image, std::string url, bool isLoacl) {
    return LoadUrl(Target::Texture, image, std::move(url), isLoacl);
}

// The URL is taken by value because the coroutine outlives the caller's string. For a picture not
// yet on disk, a memoryDisk request first fails on the file URL, then a second task runs with
// isLoacl false, downloads it and saves it.
engine::Task ImageLoadManager::LoadUrl(Target target, engine::Graphic* element, std::string url, bool isLoacl) {
    // Without a disk cache folder the disk copy cannot exist: straight to the network.
    isLoacl = isLoacl && GetDiskTexturePath().has_value();
    const std::string key = CacheKey(url);
    std::unique_ptr<engine::WebRequest> request = engine::WebRequest::Get(SourceUrl(url, isLoacl));
    // The size limit has to be set before Send to cover the whole transfer.
    request->maxBodyBytes = maxPictureBytes;
    request->Send();
    co_await engine::WaitFor{*request};
    const std::shared_ptr<const engine::Texture> texture = Decoded(*request, key);
    if (!texture) {
        // A missing or unreadable disk copy falls back to a download; a failed download is the end.
        if (isLoacl) StartTask(LoadUrl(target, element, url, false));
        co_return;
    }
    // Checked after the wait, since the element can vanish or be switched off meanwhile. The
    // picture is cached either way, so a later request finds it in memory.
    const bool show = IsLive(world(), element) && element->isActiveAndEnabled();
    if (target == Target::Sprite) {
        std::shared_ptr<const engine::Sprite> sprite = WholeSprite(texture);
        // The cast relies on LoadUrlSprite and LoadUrlTexture pairing each target with its
        // matching element type.
        if (show) static_cast<engine::Image*>(element)->sprite = sprite;
        rs_cache_sprite[key] = std::move(sprite);
    } else {
        if (show) static_cast<engine::RawImage*>(element)->texture = texture;
        rs_cache_texture[key] = texture;
    }
    // A picture read from disk is already stored there, so only downloads are written.
    if (!isLoacl) SaveTextureToDisk(url, *texture);
}

}  // namespace zintra
