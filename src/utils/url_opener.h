#pragma once
// Opening a URL (web page, store page, mailto:) in the device's handler: the desktop's opener
// (engine/host) unless a handler is installed. Tests and the headless client install their own,
// so that nothing leaves the machine. Main thread only.
#include <functional>
#include <string>

namespace zintra {

class UrlOpener {
public:
    using Handler = std::function<bool(const std::string& url)>;

    // False (and reported) when nothing could open it.
    static bool Open(const std::string& url);
    // Replaces the handler; an empty one restores the desktop's.
    static void SetHandler(Handler handler);
};

}  // namespace zintra
