#include "src/utils/url_opener.h"

#include <SDL.h>

#include "src/common/logger.h"

namespace zintra {

namespace {

UrlOpener::Handler& CurrentHandler() {
    static UrlOpener::Handler handler;
    return handler;
}

}  // namespace

bool UrlOpener::Open(const std::string& url) {
    const bool opened = CurrentHandler() ? CurrentHandler()(url) : SDL_OpenURL(url.c_str()) == 0;
    if (!opened) Logger::LogError("Could not open a URL: {0}", url);
    return opened;
}

void UrlOpener::SetHandler(Handler handler) { CurrentHandler() = std::move(handler); }

}  // namespace zintra
