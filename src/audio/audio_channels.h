#pragma once
// The fixed pool of playback channels: six for sounds and two for music, each a scene object
// below the manager's. A request takes the first idle channel of its kind (not playing: never
// started, finished, stopped or paused); with none idle it is dropped.
#include <vector>

#include "engine/core/scene_object.h"
#include "src/audio/audio_channel_item.h"

namespace zintra {

class AudioChannels {
public:
    static constexpr int SOUND_CHANNEL_CNT = 6;
    static constexpr int MUSIC_CHANNEL_CNT = 2;

    std::vector<AudioChannelItem*> m_soundList;
    std::vector<AudioChannelItem*> m_musicList;

    // Creates "Sound_Channel_0".."5", then "Music_Channel_0" and "_1", below `rootTrans`.
    void Initialize(engine::SceneObject& rootTrans);

    void PlaySound(const AudioClipPtr& clip, bool loop, bool fadeIn, float volume);
    void PlayMusic(const AudioClipPtr& clip, bool loop, bool fadeIn, float volume);

    AudioChannelItem* GetIdleSoundChannel() const;
    // -1: the first idle music channel; 0 or 1: that channel, playing or not; others: none.
    AudioChannelItem* GetIdleMusicChannel(int channel) const;

    void StopSound(const AudioClipPtr& clip);
    void StopMusic(const AudioClipPtr& clip);
    void PauseSound(const AudioClipPtr& clip);
    void PauseMusic(const AudioClipPtr& clip);
    void RecoverMusic(const AudioClipPtr& clip);
    void StopAll();

    void UpdateSoundVolume(float factor);
    void UpdateMusicVolume(float factor);
};

}  // namespace zintra
