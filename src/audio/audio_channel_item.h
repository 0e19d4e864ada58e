#pragma once
// One playback channel: a component on its own scene object, with an audio source beside it.
// What reaches the speaker is always requested volume × fade level (m_baseVolume) × the player's
// factor, recomputed whenever any of the three changes.
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/task.h"
#include "src/audio/audio_clip_loader.h"

namespace zintra {

enum class AudioType { Sound = 0, Music = 1 };

class AudioChannelItem final : public engine::Component {
public:
    static constexpr int FADE_STEPS = 50;          // 51 levels, 0 to 1 in steps of 0.02
    static constexpr float FADE_STEP_SECONDS = 0.01f;  // game time between levels

    AudioType audioType() const { return m_audioType; }

    float m_baseVolume = 1.0f;
    engine::AudioSource* m_source = nullptr;
    AudioClipPtr curClip;  // the clip last given to Play, kept after it ends
    engine::TaskHandle m_fadeItr;

    void Awake() override;

    void Play(AudioClipPtr clip, bool loop, bool fadeIn, float volume);
    void Stop(bool fadeOut);
    void Pause(bool fadeOut);
    // A paused output continues; a stopped or finished one starts again; a playing one goes on.
    void RecoverPlay();
    bool IsPlaying() const;
    void UpdateVolume(float factor);
    void StopFade();

    // What the output is set to now (for tests and tools).
    float outputVolume() const;
    bool isFadingOut() const { return m_fadeItr && m_fadingOut; }

private:
    enum class EndAction { Stop, Pause };
    engine::Task FadeIn();
    engine::Task FadeOut(EndAction end);
    void ApplyVolume();

    AudioType m_audioType = AudioType::Sound;
    float m_requestedVolume = 1.0f;
    float m_factor = 1.0f;
    bool m_fadingOut = false;
};

}  // namespace zintra
