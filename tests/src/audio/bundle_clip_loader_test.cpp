/*
 * Runs the manager with the loader it has by default, so clips come out of built packages instead
 * of a test's hand-fed map. The fixture puts one 0.3 s clip into the content, starts the package
 * system and then adds the manager. One test follows a clip from package to channel to cache, the
 * other asks for a name that has no asset.
 */
#include "engine/audio/audio_output.h"
#include "engine/audio/null/null_audio_backend.h"
#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "src/audio/audio_manager.h"
#include "tests/engine/audio/wav_fixture.h"
#include "tests/src/packages/content_fixture.h"

namespace zintra::test {
namespace {

// The manager on its default loader, over packages built by the content build.
class BundleAudioTest : public ContentFixture {
protected:
    void SetUp() override {
        // Written before the base set-up so that the clip is already among the content when that
        // runs.
        WriteFile(dir / "content/Audio/12.mp3", MakeWav(0.3));  // the mixer sniffs the bytes
        ContentFixture::SetUp();
        engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>());
        engine::SetAudioOutput(engine::NullAudioBackend::Create());
        Initialize();
        // Created last, since Init reads the preference store installed above.
        audio = world->CreateObject("Audio")->AddComponent<AudioManager>();
    }
    void TearDown() override {
        AudioManager::mInstance = nullptr;
        ContentFixture::TearDown();
        ABundleManager::mInstance = nullptr;
        engine::SetAudioOutput(nullptr);
    }
    AudioManager* audio = nullptr;
};

TEST_F(BundleAudioTest, ClipsComeFromThePackagesAndAreCached) {
    audio->PlaySound("12");
    AudioChannelItem* first = audio->m_channalMgr.m_soundList[0];
    // The package load may take several frames, so the test waits for the channel instead of
    // checking at once.
    ASSERT_TRUE(RunUntil([&] { return first->IsPlaying(); }));
    AudioClipPtr clip = audio->m_cache.GetAudioClip("12");
    ASSERT_TRUE(clip);
    EXPECT_EQ(first->curClip, clip);
    audio->PlaySound("12");  // from the cache, at once
    // No frame has run since the call, so a play that had to wait for a load could not pass here.
    EXPECT_TRUE(audio->m_channalMgr.m_soundList[1]->IsPlaying());
}

TEST_F(BundleAudioTest, ANameOutsideTheAssetMapPlaysNothing) {
    std::vector<std::string> errors;
    engine::SetLogSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error) errors.emplace_back(text);
    });
    audio->PlaySound("99");
    // Gives a load that answers late the chance to do so before the channel and cache are checked.
    for (int i = 0; i < 10; ++i) world->Frame();
    engine::SetLogSink({});
    EXPECT_FALSE(audio->m_channalMgr.m_soundList[0]->IsPlaying());
    EXPECT_EQ(audio->m_cache.GetAudioClip("99"), nullptr);
    EXPECT_FALSE(errors.empty());
}

}  // namespace
}  // namespace zintra::test
