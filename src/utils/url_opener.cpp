/*
 * Passes a URL to the installed handler if there is one and to the desktop's opener otherwise,
 * logging a failure on either path.
 */
#include "src/utils/url_opener.h"

#include "engine/host/desktop/desktop_shell.h"
#include "src/common/logger.h"

namespace zintra {

namespace {

// Built on the first call, so a handler can be installed even during another file's static
// initialisation.
UrlOpener::Handler& CurrentHandler() {
    static UrlOpener::Handler handler;
    return handler;
}

}  // namespace

bool UrlOpener::Open(const std::string& url) {
    if (CurrentHandler()) {
        const bool opened = CurrentHandler()(url);
        if (!opened) Logger::LogError("Could not open a URL: {0}", url);
        return opened;
    }
    std::string error;
    const bool opened = engine::DesktopOpenUrl(url, error);
    if (!opened) Logger::LogError("Could not open a URL: {0} ({1})", url, error);
    return opened;
}

void UrlOpener::SetHandler(Handler handler) { CurrentHandler() = std::move(handler); }

}  // namespace zintra
