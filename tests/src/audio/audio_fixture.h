#pragma once
// A world at 60 frames a second with a fresh in-memory preference store, a null audio output on
// game time, and an AudioManager whose clips come from a loader the test answers by hand.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/audio/null/null_audio_backend.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "src/audio/audio_manager.h"
#include "tests/engine/audio/wav_fixture.h"

namespace zintra::test {

// Clips by asset path; requests wait until the test delivers them (or answer at once).
class HandClipLoader final : public AudioClipLoader {
public:
    struct Pending {
        std::string path;
        Done done;
    };
    void LoadClip(const std::string& assetPath, Done done) override {
        requested.push_back(assetPath);
        if (answerAtOnce) {
            done(Find(assetPath));
            return;
        }
        pending.push_back({assetPath, std::move(done)});
    }
    AudioClipPtr Find(const std::string& path) const {
        const auto it = clips.find(path);
        return it == clips.end() ? nullptr : it->second;
    }
    // Answers the oldest request, with `clip` or else what the path holds.
    void DeliverNext(AudioClipPtr clip = nullptr) {
        ASSERT_FALSE(pending.empty());
        Pending p = std::move(pending.front());
        pending.pop_front();
        p.done(clip ? clip : Find(p.path));
    }

    bool answerAtOnce = true;
    std::map<std::string, AudioClipPtr> clips;
    std::vector<std::string> requested;
    std::deque<Pending> pending;
};

class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>());
        engine::SetAudioOutput(engine::NullAudioBackend::Create());
        world.SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
    }
    ~AudioTest() override {
        AudioManager::mInstance = nullptr;
        engine::SetAudioOutput(nullptr);
    }
    // Creates the manager (its Init reads the settings as they stand now).
    AudioManager& Manager() {
        if (!manager) {
            manager = world.CreateObject("AudioManager")->AddComponent<AudioManager>();
            auto owned = std::make_unique<HandClipLoader>();
            loader = owned.get();
            manager->SetClipLoader(std::move(owned));
        }
        return *manager;
    }
    // A clip of `seconds` stored at "Audio/<name>.mp3" (WAV bytes: the null output times them).
    AudioClipPtr AddClip(const std::string& name, double seconds = 1.0) {
        Manager();
        auto clip = MakeWavClip(name, seconds);
        loader->clips[AudioManager::AudioAssetPath(name)] = clip;
        return clip;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame();
    }
    std::vector<std::string> SoundClips() const { return ClipNames(manager->m_channalMgr.m_soundList); }
    std::vector<std::string> MusicClips() const { return ClipNames(manager->m_channalMgr.m_musicList); }
    // The clip name on each channel that is playing now, "-" for an idle one.
    static std::vector<std::string> ClipNames(const std::vector<AudioChannelItem*>& list) {
        std::vector<std::string> out;
        for (AudioChannelItem* c : list) out.push_back(c->IsPlaying() ? c->curClip->name : "-");
        return out;
    }

    engine::World world;
    AudioManager* manager = nullptr;
    HandClipLoader* loader = nullptr;
};

}  // namespace zintra::test
