#pragma once
// An older audio component kept beside AudioManager for scripts that still name it: it loads
// the clips of one package into a list and a name map, and parks finished or stopped outputs
// below a "not playing" node. Nothing in the client calls it.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/task.h"
#include "src/audio/audio_clip_loader.h"

namespace zintra {

class AudioController final : public engine::Component {
public:
    static constexpr const char* AUDIO_PACKAGE_PATH = "Audio/01.mp3/03.mp3";
    static inline AudioController* instance = nullptr;

    std::vector<AudioClipPtr> audioClips;
    std::unordered_map<std::string, AudioClipPtr> audioClipMap;
    std::unordered_map<std::string, engine::AudioSource*> loopAudioMap;
    engine::SceneObject* notPlayingParent = nullptr;

    void Awake() override;
    void OnDestroy() override;

    engine::Task StartLoadAudio();
    void StopLoopAudio(const std::string& theName);
    engine::Task PlayAudioFinished(engine::AudioSource* source);
    void PlayAudio(const std::string& /*theName*/, bool /*isLoop*/) {}

private:
    void Park(engine::AudioSource* source);
};

}  // namespace zintra
