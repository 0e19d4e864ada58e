/*
 * Passes a component's playback calls to one voice, created at the first Play that has a clip;
 * until then stopping and pausing do nothing.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_output.h"

namespace engine {

AudioVoice& AudioSource::Voice() {
    if (!voice_) {
        voice_ = AudioOutput().CreateVoice();
        // A volume set before the voice existed was only stored, so it is handed over here.
        voice_->SetVolume(volume_);
    }
    return *voice_;
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (voice_) voice_->SetVolume(volume_);
}

void AudioSource::Play() {
    if (!clip) {
        Stop();
        return;
    }
    Voice().Play(clip, loop);
}

void AudioSource::Stop() {
    if (voice_) voice_->Stop();
}

void AudioSource::Pause() {
    if (voice_) voice_->Pause();
}

void AudioSource::UnPause() {
    if (voice_) voice_->Resume();
}

bool AudioSource::isPlaying() const { return voice_ && voice_->IsPlaying(); }

bool AudioSource::isPaused() const { return voice_ && voice_->IsPaused(); }

void AudioSource::OnDestroy() { voice_.reset(); }

}  // namespace engine
