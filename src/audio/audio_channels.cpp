/*
 * Builds two fixed lists of channels and routes calls to them. Play calls take the first channel
 * that is not playing, stop and pause calls act on playing channels that hold the given clip, and
 * StopAll and volume changes reach the whole list. Clips are compared by pointer, so a caller has
 * to pass the same shared clip that it played. Initialize comes first and once: before it the
 * lists are empty and calls do nothing, and a second run would append more channels.
 */
#include "src/audio/audio_channels.h"

#include <string>

#include "engine/core/world.h"

namespace zintra {
namespace {

AudioChannelItem* MakeChannel(engine::SceneObject& root, const std::string& name) {
    engine::SceneObject* object = root.world().CreateObject(name);
    object->SetParent(&root, false);
    return object->AddComponent<AudioChannelItem>();
}

// Tried in list order: with 0 and 1 playing and 2 finished, channel 2 is returned.
AudioChannelItem* FirstIdle(const std::vector<AudioChannelItem*>& list) {
    for (AudioChannelItem* channel : list)
        if (!channel->IsPlaying()) return channel;
    return nullptr;
}

// The clip test alone is not enough, because curClip outlives playback. One clip may play on
// several channels, and f runs on each of them.
template <class F> void ForPlaying(const std::vector<AudioChannelItem*>& list, const AudioClipPtr& clip, F&& f) {
    for (AudioChannelItem* channel : list)
        if (channel->curClip == clip && channel->IsPlaying()) f(*channel);
}

}  // namespace

void AudioChannels::Initialize(engine::SceneObject& rootTrans) {
    for (int i = 0; i < SOUND_CHANNEL_CNT; ++i)
        m_soundList.push_back(MakeChannel(rootTrans, "Sound_Channel_" + std::to_string(i)));
    for (int j = 0; j < MUSIC_CHANNEL_CNT; ++j)
        m_musicList.push_back(MakeChannel(rootTrans, "Music_Channel_" + std::to_string(j)));
}

void AudioChannels::PlaySound(const AudioClipPtr& clip, bool loop, bool fadeIn, float volume) {
    if (AudioChannelItem* channel = GetIdleSoundChannel()) channel->Play(clip, loop, fadeIn, volume);
}

void AudioChannels::PlayMusic(const AudioClipPtr& clip, bool loop, bool fadeIn, float volume) {
    if (AudioChannelItem* channel = GetIdleMusicChannel(-1)) channel->Play(clip, loop, fadeIn, volume);
}

AudioChannelItem* AudioChannels::GetIdleSoundChannel() const { return FirstIdle(m_soundList); }

AudioChannelItem* AudioChannels::GetIdleMusicChannel(int channel) const {
    // Tested before the range check, which would turn -1 into null.
    if (channel == -1) return FirstIdle(m_musicList);
    // Negatives must be refused before the cast below, where -2 would become a huge index.
    if (channel < 0 || channel >= static_cast<int>(m_musicList.size())) return nullptr;
    return m_musicList[static_cast<std::size_t>(channel)];
}

void AudioChannels::StopSound(const AudioClipPtr& clip) {
    ForPlaying(m_soundList, clip, [](AudioChannelItem& c) { c.Stop(false); });
}

void AudioChannels::StopMusic(const AudioClipPtr& clip) {
    ForPlaying(m_musicList, clip, [](AudioChannelItem& c) { c.Stop(false); });
}

void AudioChannels::PauseSound(const AudioClipPtr& clip) {
    ForPlaying(m_soundList, clip, [](AudioChannelItem& c) { c.Pause(false); });
}

void AudioChannels::PauseMusic(const AudioClipPtr& clip) {
    ForPlaying(m_musicList, clip, [](AudioChannelItem& c) { c.Pause(false); });
}

void AudioChannels::RecoverMusic(const AudioClipPtr& clip) {
    // Does not ask for IsPlaying as ForPlaying does, since a paused channel is not playing. A
    // channel that has finished this clip matches too and starts again.
    for (AudioChannelItem* channel : m_musicList)
        if (channel->curClip == clip) channel->RecoverPlay();
}

void AudioChannels::StopAll() {
    for (AudioChannelItem* channel : m_soundList) channel->Stop(false);
    for (AudioChannelItem* channel : m_musicList) channel->Stop(false);
}

void AudioChannels::UpdateSoundVolume(float factor) {
    // Idle channels get the factor as well: they keep it for their next Play, which is not given
    // one.
    for (AudioChannelItem* channel : m_soundList) channel->UpdateVolume(factor);
}

void AudioChannels::UpdateMusicVolume(float factor) {
    for (AudioChannelItem* channel : m_musicList) channel->UpdateVolume(factor);
}

}  // namespace zintra
