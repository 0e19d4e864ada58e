/*
 * Turns a clip name into playback: a play call records the request, reads the toggle preference,
 * then plays the cached clip or starts a load whose callback caches and plays it. Stop, pause and
 * recover calls look only in the cache, so they do not act on a clip that is still loading. Volume
 * factors go to the channels and the preferences in one call. Init has to run before playback, as
 * it creates the channels and the default loader; OnDestroy cuts off callbacks still pending.
 */
#include "src/audio/audio_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/prefs/preference_store.h"
#include "src/audio/bundle_clip_loader.h"
#include "src/common/logger.h"

namespace zintra {
namespace {

float CheckedFactor(float factor) { return std::isnan(factor) ? 1.0f : std::clamp(factor, 0.0f, 1.0f); }

// The toggle's value, written as on (1) the first time it is asked for.
bool ToggleOn(const char* key) {
    engine::PreferenceStore& prefs = engine::Prefs();
    if (!prefs.HasKey(key)) prefs.SetInt(key, 1);
    return prefs.GetInt(key, 1) != 0;
}

}  // namespace

std::string AudioManager::AudioAssetPath(std::string_view audioName) {
    return "Audio/" + std::string(audioName) + ".mp3";
}

void AudioManager::Init() {
    ComponentSingleton<AudioManager>::Init();
    // A loader given through SetClipLoader before Init is kept.
    if (!m_loader) m_loader = std::make_unique<BundleClipLoader>(*this);
    // The channels must exist before the stored factors are applied below, or they would stay at
    // their default of 1.
    m_channalMgr.Initialize(sceneObject());
    engine::PreferenceStore& prefs = engine::Prefs();
    // This also writes the value back, so after the first start the key exists, and a stored value
    // outside 0..1 is replaced by the clamped one.
    UpdateSoundVolume(prefs.GetFloat(sound_volume_key, 1.0f));
    UpdateMusicVolume(prefs.GetFloat(music_volume_key, 1.0f));
}

void AudioManager::PlaySoundEx(std::string_view audioName, bool loop, bool fadeIn) {
    requestedAudio.push_back({std::string(audioName), AudioType::Sound});
    // A sound that is switched off ends here without even a load, while music goes on at volume 0.
    if (!ToggleOn(sound_toggle_key)) return;
    if (AudioClipPtr clip = m_cache.GetAudioClip(audioName))
        Play(clip, loop, fadeIn, 1.0f, AudioType::Sound);
    else
        LoadAndPlaySound(audioName, loop, fadeIn, 1.0f, AudioType::Sound);
}

void AudioManager::PlayMusic(std::string_view audioName, bool loop, bool fadeIn, float volume) {
    requestedAudio.push_back({std::string(audioName), AudioType::Music});
    // Switched off, music still starts, silently, so that the game's music state stays as asked.
    const float heard = ToggleOn(music_toggle_key) ? volume : 0.0f;
    if (AudioClipPtr clip = m_cache.GetAudioClip(audioName))
        Play(clip, loop, fadeIn, heard, AudioType::Music);
    else
        LoadAndPlaySound(audioName, loop, fadeIn, heard, AudioType::Music);
}

void AudioManager::LoadAndPlaySound(std::string_view audioName, bool loop, bool fadeIn, float volume, AudioType kind) {
    const std::string path = AudioAssetPath(audioName);
    if (!m_loader) {
        Logger::LogError("AudioManager: no clip loader for {0}", path);
        return;
    }
    // Held weakly so that a pending load does not keep the flag alive: m_alive is the owner, and
    // its reset marks the manager as gone.
    std::weak_ptr<bool> alive = m_alive;
    // The callback may run long after this call, when the text behind audioName may no longer
    // exist, so it takes its own copy of the name.
    m_loader->LoadClip(path, [this, alive, name = std::string(audioName), path, loop, fadeIn, volume,
                              kind](AudioClipPtr clip) {
        // Comes before any use of a member, because `this` may no longer be valid.
        if (alive.expired()) return;
        if (!clip) {
            Logger::LogError("AudioManager: audio clip does not exist: {0}", path);
            return;
        }
        m_cache.AddCache(name, clip);
        Play(clip, loop, fadeIn, volume, kind);
    });
}

void AudioManager::Play(const AudioClipPtr& clip, bool loop, bool fadeIn, float volume, AudioType kind) {
    if (kind == AudioType::Music)
        m_channalMgr.PlayMusic(clip, loop, fadeIn, volume);
    else
        m_channalMgr.PlaySound(clip, loop, fadeIn, volume);
}

void AudioManager::StopSound(std::string_view audioName) {
    if (AudioClipPtr clip = m_cache.GetExistAudioClip(audioName)) m_channalMgr.StopSound(clip);
}

void AudioManager::StopMusic(std::string_view audioName) {
    if (AudioClipPtr clip = m_cache.GetExistAudioClip(audioName)) m_channalMgr.StopMusic(clip);
}

void AudioManager::PauseSound(std::string_view audioName) {
    if (AudioClipPtr clip = m_cache.GetExistAudioClip(audioName)) m_channalMgr.PauseSound(clip);
}

void AudioManager::PauseMusic(std::string_view audioName) {
    if (AudioClipPtr clip = m_cache.GetExistAudioClip(audioName)) m_channalMgr.PauseMusic(clip);
}

void AudioManager::RecoverMusic(std::string_view audioName) {
    if (AudioClipPtr clip = m_cache.GetExistAudioClip(audioName)) m_channalMgr.RecoverMusic(clip);
}

void AudioManager::StopAll() { m_channalMgr.StopAll(); }

void AudioManager::UpdateSoundVolume(float factor) {
    m_soundVolumeFactor = CheckedFactor(factor);
    m_channalMgr.UpdateSoundVolume(m_soundVolumeFactor);
    // Saves the checked factor, not the argument: a call with 3 stores 1, which the next Init
    // reads back.
    engine::Prefs().SetFloat(sound_volume_key, m_soundVolumeFactor);
}

void AudioManager::UpdateMusicVolume(float factor) {
    m_musicVolumeFactor = CheckedFactor(factor);
    m_channalMgr.UpdateMusicVolume(m_musicVolumeFactor);
    engine::Prefs().SetFloat(music_volume_key, m_musicVolumeFactor);
}

void AudioManager::OnDestroy() {
    // From here on, a load that finishes finds the flag expired and returns without touching the
    // cache or the channels.
    m_alive.reset();
    ComponentSingleton<AudioManager>::OnDestroy();
}

}  // namespace zintra
