/*
 * Passes picture requests on to one replaceable loader, held in a function-local static that is
 * built on first use.
 */
#include "src/common/url_sprite_loader.h"

#include "src/common/logger.h"

namespace zintra {

namespace {

UrlSpriteLoader::Loader& Current() {
    static UrlSpriteLoader::Loader loader;
    return loader;
}

}  // namespace

void UrlSpriteLoader::Install(Loader loader) { Current() = std::move(loader); }

bool UrlSpriteLoader::IsInstalled() { return static_cast<bool>(Current()); }

bool UrlSpriteLoader::Load(engine::Image* img, const std::string& url) {
    if (!Current()) {
        Logger::LogError("Cannot show {0}: no image loader is installed", url);
        return false;
    }
    // The loader returns nothing, so true means only that the request was handed over.
    Current()(img, url);
    return true;
}

}  // namespace zintra
