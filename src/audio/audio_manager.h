#pragma once
// The facade that the game and its scripts play sounds and music through, by name. Clips are the
// package assets "Audio/<name>.mp3", loaded on first use and then cached for good. The player's
// four settings live in the preference store. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "src/audio/audio_cache.h"
#include "src/audio/audio_channels.h"
#include "src/audio/audio_clip_loader.h"
#include "src/common/component_singleton.h"

namespace zintra {

// One play request as it was asked for, whether or not it was heard.
struct AudioRequest {
    std::string name;
    AudioType kind = AudioType::Sound;
    bool operator==(const AudioRequest&) const = default;
};

class AudioManager final : public ComponentSingleton<AudioManager> {
public:
    static constexpr const char* sound_toggle_key = "client_sfx";
    static constexpr const char* music_toggle_key = "client_music";
    static constexpr const char* sound_volume_key = "client_sound_volume";
    static constexpr const char* music_volume_key = "client_music_volume";

    // "Audio/" + name + ".mp3"
    static std::string AudioAssetPath(std::string_view audioName);

    AudioChannels m_channalMgr;
    AudioCache m_cache;
    float m_soundVolumeFactor = 1.0f;
    float m_musicVolumeFactor = 1.0f;

    void Init() override;

    void PlaySound(std::string_view audioName) { PlaySoundEx(audioName, false, false); }
    void PlaySoundEx(std::string_view audioName, bool loop, bool fadeIn);
    void PlayMusic(std::string_view audioName, bool loop, bool fadeIn, float volume);
    void StopSound(std::string_view audioName);
    void StopMusic(std::string_view audioName);
    void PauseSound(std::string_view audioName);
    void PauseMusic(std::string_view audioName);
    void RecoverMusic(std::string_view audioName);
    void StopAll();
    // Factors are clamped to 0..1 (a value that is not a number counts as 1).
    void UpdateSoundVolume(float factor);
    void UpdateMusicVolume(float factor);

    // Loads `audioName` and plays it on a channel of `kind` when it arrives.
    void LoadAndPlaySound(std::string_view audioName, bool loop, bool fadeIn, float volume, AudioType kind);

    // Where clips come from: the package manager unless replaced (tests, tools).
    void SetClipLoader(std::unique_ptr<AudioClipLoader> loader) { m_loader = std::move(loader); }

    // Every play request in order, heard or not, for tools that replay a round.
    std::vector<AudioRequest> requestedAudio;

    void OnDestroy() override;

private:
    void Play(const AudioClipPtr& clip, bool loop, bool fadeIn, float volume, AudioType kind);

    std::unique_ptr<AudioClipLoader> m_loader;
    // Pending loads answer into a manager that has gone only if this is still alive.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace zintra
