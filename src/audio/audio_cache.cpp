/*
 * Copies each name into a string to query or fill the map; a lookup never loads, so a miss just
 * returns null.
 */
#include "src/audio/audio_cache.h"

namespace zintra {

AudioClipPtr AudioCache::GetExistAudioClip(std::string_view audioName) const {
    const auto it = m_name2Clip.find(std::string(audioName));
    return it == m_name2Clip.end() ? nullptr : it->second;
}

void AudioCache::AddCache(std::string_view audioName, AudioClipPtr clip) {
    if (audioName.empty() || !clip) return;
    m_name2Clip.try_emplace(std::string(audioName), std::move(clip));
}

}  // namespace zintra
