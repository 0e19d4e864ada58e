/*
 * Drives one audio source and changes its loudness over time with coroutine tasks. Play, the fades
 * and UpdateVolume each set their part of the volume, then ApplyVolume hands the product to the
 * source. The running fade is tracked in m_fadeItr, so a new fade first cancels the old one
 * through StopFade. Awake has to create the source first; until then the playback calls do
 * nothing.
 */
#include "src/audio/audio_channel_item.h"

#include "engine/core/scene_object.h"

namespace zintra {

void AudioChannelItem::Awake() {
    m_baseVolume = 1.0f;
    m_source = sceneObject().AddComponent<engine::AudioSource>();
    ApplyVolume();
}

// Requested 0.8, half-way through a fade (0.5) and with a factor of 0.5, the result is 0.2.
float AudioChannelItem::outputVolume() const { return m_requestedVolume * m_baseVolume * m_factor; }

void AudioChannelItem::ApplyVolume() {
    if (m_source) m_source->SetVolume(outputVolume());
}

void AudioChannelItem::Play(AudioClipPtr clip, bool loop, bool fadeIn, float volume) {
    if (!m_source) return;
    // A fade-out belongs to what played before; left running, its end would stop the new clip.
    if (isFadingOut()) {
        StopFade();
        m_baseVolume = 1.0f;
    }
    curClip = clip;
    m_source->clip = std::move(clip);
    m_source->loop = loop;
    m_requestedVolume = volume;
    if (fadeIn) {
        StopFade();
        m_baseVolume = 0.0f;
    }
    // Set before the source starts, so a clip that fades in is not heard at full level first.
    ApplyVolume();
    m_source->Play();
    if (fadeIn) m_fadeItr = StartTask(FadeIn());
}

void AudioChannelItem::Stop(bool fadeOut) {
    if (!m_source) return;
    if (!fadeOut) {
        m_source->Stop();
        return;
    }
    StopFade();
    m_fadeItr = StartTask(FadeOut(EndAction::Stop));
}

void AudioChannelItem::Pause(bool fadeOut) {
    if (!m_source) return;
    if (!fadeOut) {
        m_source->Pause();
        return;
    }
    StopFade();
    m_fadeItr = StartTask(FadeOut(EndAction::Pause));
}

void AudioChannelItem::RecoverPlay() {
    if (!m_source) return;
    if (m_source->isPaused())
        m_source->UnPause();
    else if (!m_source->isPlaying())
        m_source->Play();
}

bool AudioChannelItem::IsPlaying() const { return m_source && m_source->isPlaying(); }

void AudioChannelItem::UpdateVolume(float factor) {
    m_factor = factor;
    ApplyVolume();
}

void AudioChannelItem::StopFade() {
    if (m_fadeItr) StopTask(m_fadeItr);
    // A stopped task never reaches its own last lines, so the handle and flag are cleared here.
    // The fade level stays where it was.
    m_fadeItr = {};
    m_fadingOut = false;
}

engine::Task AudioChannelItem::FadeIn() {
    m_fadingOut = false;
    for (int i = 0; i <= FADE_STEPS; ++i) {
        // Step 25 gives 0.5; 51 waits of 0.01 s make about half a second.
        m_baseVolume = static_cast<float>(i) / FADE_STEPS;
        ApplyVolume();
        co_await engine::WaitForSeconds{FADE_STEP_SECONDS};
    }
    m_fadeItr = {};
}

engine::Task AudioChannelItem::FadeOut(EndAction end) {
    m_fadingOut = true;
    for (int i = FADE_STEPS; i >= 0; --i) {
        m_baseVolume = static_cast<float>(i) / FADE_STEPS;
        ApplyVolume();
        co_await engine::WaitForSeconds{FADE_STEP_SECONDS};
    }
    if (end == EndAction::Stop)
        m_source->Stop();
    else
        m_source->Pause();
    // Silent now; the channel's own level comes back so that its next play or resume is heard.
    m_baseVolume = 1.0f;
    ApplyVolume();
    m_fadingOut = false;
    m_fadeItr = {};
}

}  // namespace zintra
