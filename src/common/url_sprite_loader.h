#pragma once
// Where a picture at a URL is shown in an image element: the URL image loader installs itself
// here when it starts, so that callers (the scripts' LoadSpriteByUrl) need not know it. Without
// one installed, a request is reported and dropped. Main thread only.
#include <functional>
#include <string>

namespace engine {
class Image;
}

namespace zintra {

class UrlSpriteLoader {
public:
    // Shows the picture at url in img, cached in memory and on disk.
    using Loader = std::function<void(engine::Image* img, const std::string& url)>;

    // Replaces the loader; an empty one uninstalls it.
    static void Install(Loader loader);
    static bool IsInstalled();
    // False (and reported as "no image loader is installed") when there is none.
    static bool Load(engine::Image* img, const std::string& url);
};

}  // namespace zintra
