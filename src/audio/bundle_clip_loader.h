#pragma once
// Clips from the resource packages: an asset loader of the package manager, waited on by a task
// of the owning component, read, then disposed.
#include "engine/core/component.h"
#include "src/audio/audio_clip_loader.h"

namespace zintra {

class BundleClipLoader final : public AudioClipLoader {
public:
    // Load tasks run on `owner`; they end (and dispose their loader) if it is destroyed first.
    explicit BundleClipLoader(engine::Component& owner) : owner_(owner) {}

    void LoadClip(const std::string& assetPath, Done done) override;

private:
    engine::Component& owner_;
};

}  // namespace zintra
