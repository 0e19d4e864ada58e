#pragma once
// A component that plays one clip at a time on a voice of the process's audio output, taken when
// the source first plays. Play restarts the clip; Pause and UnPause hold and continue it; a
// paused source is not playing. Main thread only.
#include <memory>

#include "engine/assets/asset.h"
#include "engine/audio/audio_backend.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource final : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;

    float volume() const { return volume_; }
    // Clamped to 0..1; heard at once, also while playing.
    void SetVolume(float volume);

    // Starts `clip` from the beginning; a clip that cannot be decoded plays nothing.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    bool isPaused() const;

    void OnDestroy() override;

private:
    AudioVoice& Voice();

    std::unique_ptr<AudioVoice> voice_;
    float volume_ = 1.0f;
};

}  // namespace engine
