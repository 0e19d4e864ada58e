/*
 * Loads the assets of one package path in a coroutine and publishes them as a list and a name map
 * only if the whole set turns out to be clips. Sources that were stopped, or whose clip length has
 * passed, are moved below the node that Awake creates. The static instance is the component that
 * woke last, and only that one's OnDestroy clears it.
 */
#include "src/audio/audio_controller.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/audio/audio_output.h"
#include "src/common/logger.h"
#include "src/packages/abundle_manager.h"

namespace zintra {

void AudioController::Awake() {
    instance = this;
    if (!notPlayingParent) {
        notPlayingParent = world().CreateObject("NotPlaying");
        notPlayingParent->SetParent(&sceneObject(), false);
    }
}

void AudioController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

engine::Task AudioController::StartLoadAudio() {
    AssetAsyncLoader* loader =
        ABundleManager::Instance()->LoadAssetAsync(AUDIO_PACKAGE_PATH, engine::AssetType::AudioClip, true);
    if (!loader) co_return;
    co_await engine::WaitFor{*loader};
    std::vector<AudioClipPtr> clips;
    // An empty result counts as a failure, and one asset of another type rejects the batch,
    // leaving the list and map as they were.
    bool allClips = !loader->assets.empty();
    for (const auto& asset : loader->assets) {
        if (auto clip = engine::AssetAs<engine::AudioClip>(asset))
            clips.push_back(std::move(clip));
        else
            allClips = false;
    }
    // The collected clips are shared pointers, so they outlast the loader's release.
    loader->Dispose();
    if (!allClips) {
        Logger::LogError("音效文件 加载 error");
        co_return;
    }
    audioClips = std::move(clips);
    // When two clips share a name, the later one wins in the map; the list keeps both.
    for (const auto& clip : audioClips) audioClipMap[clip->name] = clip;
}

void AudioController::StopLoopAudio(const std::string& theName) {
    const auto it = loopAudioMap.find(theName);
    if (it == loopAudioMap.end()) return;
    if (engine::AudioSource* source = it->second) {
        source->Stop();
        Park(source);
    }
    loopAudioMap.erase(it);
}

engine::Task AudioController::PlayAudioFinished(engine::AudioSource* source) {
    if (!source || !source->clip) co_return;
    // A clip whose length is unknown counts as 0 seconds.
    const float seconds = static_cast<float>(engine::AudioOutput().ClipLength(source->clip).value_or(0.0));
    co_await engine::WaitForRealSeconds{seconds};
    Park(source);
}

void AudioController::Park(engine::AudioSource* source) {
    if (notPlayingParent && !source->isDestroyed()) source->sceneObject().SetParent(notPlayingParent, false);
}

}  // namespace zintra
