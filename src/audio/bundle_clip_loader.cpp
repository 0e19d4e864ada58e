#include "src/audio/bundle_clip_loader.h"

#include "src/packages/abundle_manager.h"

namespace zintra {
namespace {

// Gives the loader back to its pool however the task ends.
struct DisposeOnExit {
    AssetAsyncLoader* loader;
    ~DisposeOnExit() {
        if (loader) loader->Dispose();
    }
};

engine::Task WaitForClip(AssetAsyncLoader* loader, AudioClipLoader::Done done) {
    DisposeOnExit guard{loader};
    co_await engine::WaitFor{*loader};
    AudioClipPtr clip = engine::AssetAs<engine::AudioClip>(loader->asset);
    loader->Dispose();
    guard.loader = nullptr;
    done(std::move(clip));
}

}  // namespace

void BundleClipLoader::LoadClip(const std::string& assetPath, Done done) {
    AssetAsyncLoader* loader = ABundleManager::Instance()->LoadAssetAsync(assetPath, engine::AssetType::AudioClip, false);
    if (!loader) {
        done(nullptr);  // not in the asset map
        return;
    }
    owner_.StartTask(WaitForClip(loader, std::move(done)));
}

}  // namespace zintra
