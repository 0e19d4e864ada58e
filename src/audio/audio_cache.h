#pragma once
// Clips by audio name, kept for as long as the application runs. The first clip added under a
// name stays: two loads of one name that overlap cannot swap the clip under a playing channel.
#include <string>
#include <string_view>
#include <unordered_map>

#include "src/audio/audio_clip_loader.h"

namespace zintra {

class AudioCache {
public:
    // The cached clip, or null.
    AudioClipPtr GetAudioClip(std::string_view audioName) const { return GetExistAudioClip(audioName); }
    AudioClipPtr GetExistAudioClip(std::string_view audioName) const;
    // Adds when the name is not empty, the clip exists and the name is not cached yet.
    void AddCache(std::string_view audioName, AudioClipPtr clip);

    std::unordered_map<std::string, AudioClipPtr> m_name2Clip;
};

}  // namespace zintra
