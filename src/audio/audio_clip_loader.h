#pragma once
// Where the audio system gets clips from: one asynchronous load by asset path. The package
// manager stands behind it in the game; tests give clips of their own.
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/asset.h"

namespace zintra {

using AudioClipPtr = std::shared_ptr<const engine::AudioClip>;

class AudioClipLoader {
public:
    using Done = std::function<void(AudioClipPtr clip)>;
    virtual ~AudioClipLoader() = default;

    // Loads the clip at `assetPath` and then calls `done` on the main thread, with no clip when
    // it cannot be loaded. `done` may run before LoadClip returns.
    virtual void LoadClip(const std::string& assetPath, Done done) = 0;
};

}  // namespace zintra
