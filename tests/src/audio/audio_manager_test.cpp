/*
 * Exercises the manager through its public calls and then inspects the channel lists, the clip
 * cache, the stored preferences and the loader's request log. Clips are registered with AddClip,
 * which also creates the manager, so a preference that Init must see has to be set before it. The
 * hand loader normally answers inside the play call, so a clip is on its channel at once without a
 * frame; tests about late answers turn that off and deliver by hand. Frames are run only where a
 * clip has to progress or end.
 */
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "tests/src/audio/audio_fixture.h"

namespace zintra::test {
namespace {

using Names = std::vector<std::string>;
using engine::Prefs;

TEST_F(AudioTest, ChannelsAreSixSoundsThenTwoMusicBelowTheManager) {
    AudioManager& m = Manager();
    Names names;
    for (std::size_t i = 0; i < manager->sceneObject().childCount(); ++i)
        names.push_back(manager->sceneObject().GetChild(i)->name());
    EXPECT_EQ(names, (Names{"Sound_Channel_0", "Sound_Channel_1", "Sound_Channel_2", "Sound_Channel_3",
                            "Sound_Channel_4", "Sound_Channel_5", "Music_Channel_0", "Music_Channel_1"}));
    ASSERT_EQ(m.m_channalMgr.m_soundList.size(), 6u);
    ASSERT_EQ(m.m_channalMgr.m_musicList.size(), 2u);
    // Children 0 to 5 are the sounds, so the second music channel is child 7.
    EXPECT_EQ(&m.m_channalMgr.m_musicList[1]->sceneObject(), manager->sceneObject().GetChild(7));
    for (AudioChannelItem* c : m.m_channalMgr.m_soundList) {
        EXPECT_EQ(c->audioType(), AudioType::Sound);
        EXPECT_NE(c->m_source, nullptr);
    }
}

TEST_F(AudioTest, SeventhOverlappingSoundIsDroppedWhileTheFirstSixPlay) {
    for (const char* n : {"a", "b", "c", "d", "e", "f", "g"}) AddClip(n);
    // No frame runs between the plays, so all six channels are still busy when \"g\" is asked for.
    for (const char* n : {"a", "b", "c", "d", "e", "f", "g"}) manager->PlaySound(n);
    EXPECT_EQ(SoundClips(), (Names{"a", "b", "c", "d", "e", "f"}));
    EXPECT_EQ(MusicClips(), (Names{"-", "-"})) << "sounds never spill onto music channels";
    Frames(70);  // every one-second clip has ended: the channels are free again
    manager->PlaySound("g");
    // Had \"g\" been queued rather than dropped, the earlier request would show up here as a
    // second \"g\".
    EXPECT_EQ(SoundClips(), (Names{"g", "-", "-", "-", "-", "-"}));
}

TEST_F(AudioTest, FinishedSoundFreesItsChannelAndALoopHoldsIt) {
    AddClip("short", 0.2);
    AddClip("loop", 0.2);
    manager->PlaySoundEx("loop", true, false);
    manager->PlaySound("short");
    // A 0.2 s clip lasts 12 frames, so after 20 the short one is over and the loop is in its
    // second round.
    Frames(20);
    EXPECT_EQ(SoundClips(), (Names{"loop", "-", "-", "-", "-", "-"}));
    manager->PlaySound("short");
    EXPECT_EQ(SoundClips(), (Names{"loop", "short", "-", "-", "-", "-"}));
}

TEST_F(AudioTest, APausedChannelIsIdleAndTheNextSoundTakesIt) {
    for (const char* n : {"a", "b", "c", "d", "e", "f", "x"}) AddClip(n, 5.0);
    for (const char* n : {"a", "b", "c", "d", "e", "f"}) manager->PlaySound(n);
    manager->PauseSound("c");
    EXPECT_EQ(SoundClips(), (Names{"a", "b", "-", "d", "e", "f"}));
    // Idle means not playing, and the lowest idle index wins: channel 2 is the only candidate,
    // although its clip was merely paused.
    manager->PlaySound("x");
    EXPECT_EQ(SoundClips(), (Names{"a", "b", "x", "d", "e", "f"}));
    EXPECT_EQ(manager->m_channalMgr.m_soundList[2]->curClip->name, "x") << "the paused clip is replaced";
}

TEST_F(AudioTest, StopAndPauseByNameTouchEveryChannelPlayingThatClipAndNothingElse) {
    AddClip("a", 5.0);
    AddClip("b", 5.0);
    manager->PlaySound("a");
    manager->PlaySound("b");
    manager->PlaySound("a");
    // \"a\" sits on channels 0 and 2, so one call has to reach both and not end at the first
    // match.
    manager->StopSound("a");
    EXPECT_EQ(SoundClips(), (Names{"-", "b", "-", "-", "-", "-"}));
    manager->PauseSound("b");
    EXPECT_TRUE(manager->m_channalMgr.m_soundList[1]->m_source->isPaused());
    manager->StopMusic("b");  // a sound clip is not on a music channel
    EXPECT_TRUE(manager->m_channalMgr.m_soundList[1]->m_source->isPaused());
}

TEST_F(AudioTest, NamesThatWereNeverPlayedAreNeitherLoadedNorTouched) {
    AddClip("a", 5.0);
    manager->PlaySound("a");
    // Playing \"a\" logged a request of its own; clearing the log leaves only what the calls below
    // might add.
    loader->requested.clear();
    manager->StopSound("never");
    manager->PauseSound("never");
    manager->StopMusic("never");
    manager->PauseMusic("never");
    manager->RecoverMusic("never");
    EXPECT_TRUE(loader->requested.empty());
    EXPECT_EQ(SoundClips(), (Names{"a", "-", "-", "-", "-", "-"}));
}

TEST_F(AudioTest, TogglesAreWrittenAsOnWhenFirstAskedFor) {
    AddClip("a");
    ASSERT_FALSE(Prefs().HasKey("client_sfx"));
    ASSERT_FALSE(Prefs().HasKey("client_music"));
    manager->PlaySound("a");
    // The fallback -1 tells a key that was really written as 1 from one that is still absent.
    EXPECT_EQ(Prefs().GetInt("client_sfx", -1), 1);
    // Each toggle is written by its own kind of play, so a sound leaves the music key absent.
    EXPECT_FALSE(Prefs().HasKey("client_music"));
    manager->PlayMusic("a", true, false, 1.0f);
    EXPECT_EQ(Prefs().GetInt("client_music", -1), 1);
}

TEST_F(AudioTest, SoundsSwitchedOffAreNeitherLoadedNorPlayed) {
    Prefs().SetInt("client_sfx", 0);
    AddClip("a");
    manager->PlaySound("a");
    manager->PlaySoundEx("a", true, true);
    EXPECT_TRUE(loader->requested.empty());
    EXPECT_EQ(SoundClips(), (Names{"-", "-", "-", "-", "-", "-"}));
    EXPECT_EQ(manager->requestedAudio.size(), 2u) << "requests are recorded even when not heard";
}

TEST_F(AudioTest, MusicSwitchedOffStartsAtVolumeZero) {
    Prefs().SetInt("client_music", 0);
    AddClip("theme");
    manager->PlayMusic("theme", true, false, 0.8f);
    // Unlike a switched-off sound, switched-off music is still loaded and holds a channel; just
    // its output is 0.
    EXPECT_EQ(MusicClips(), (Names{"theme", "-"}));
    AudioChannelItem& channel = *manager->m_channalMgr.m_musicList[0];
    EXPECT_EQ(channel.m_source->volume(), 0.0f);
    // Switched on again, the player hears it from the next play.
    Prefs().SetInt("client_music", 1);
    // Stopping frees channel 0, so the next play lands on the channel that the reference above
    // points to.
    manager->StopMusic("theme");
    manager->PlayMusic("theme", true, false, 0.8f);
    EXPECT_FLOAT_EQ(channel.m_source->volume(), 0.8f);
}

TEST_F(AudioTest, TwoMusicTracksPlayAndAThirdIsDropped) {
    for (const char* n : {"m1", "m2", "m3"}) AddClip(n, 5.0);
    manager->PlayMusic("m1", true, false, 1.0f);
    manager->PlayMusic("m2", false, false, 1.0f);
    manager->PlayMusic("m3", false, false, 1.0f);
    EXPECT_EQ(MusicClips(), (Names{"m1", "m2"}));
    const AudioChannels& pool = manager->m_channalMgr;
    // -1 asks for any idle channel and gets null when both are busy; 0 and 1 pick by index without
    // an idle check, and other indexes give null.
    EXPECT_EQ(pool.GetIdleMusicChannel(-1), nullptr);
    EXPECT_EQ(pool.GetIdleMusicChannel(1), pool.m_musicList[1]) << "a named channel, playing or not";
    EXPECT_EQ(pool.GetIdleMusicChannel(0), pool.m_musicList[0]);
    EXPECT_EQ(pool.GetIdleMusicChannel(2), nullptr);
    EXPECT_EQ(pool.GetIdleMusicChannel(-2), nullptr);
}

TEST_F(AudioTest, PausedMusicIsRecoveredWhereItStopped) {
    AddClip("theme", 1.0);
    manager->PlayMusic("theme", false, false, 1.0f);
    Frames(30);
    manager->PauseMusic("theme");
    EXPECT_EQ(MusicClips(), (Names{"-", "-"}));
    Frames(300);
    manager->RecoverMusic("theme");
    EXPECT_EQ(MusicClips(), (Names{"theme", "-"}));
    // 30 frames were heard before the pause, so 30 of the 60 remain and 32 are enough to finish. A
    // restart would still have 28 to go, and the 300 paused frames count for nothing.
    Frames(32);
    EXPECT_EQ(MusicClips(), (Names{"-", "-"})) << "it continued, it did not start over";
    manager->RecoverMusic("theme");  // a finished track starts again
    EXPECT_EQ(MusicClips(), (Names{"theme", "-"}));
}

TEST_F(AudioTest, StopAllStopsSoundsAndMusic) {
    AddClip("a", 5.0);
    // Both clips loop, so neither could fall silent by itself; the same name on both lists shows
    // that each list is stopped.
    manager->PlaySoundEx("a", true, false);
    manager->PlayMusic("a", true, false, 1.0f);
    manager->StopAll();
    EXPECT_EQ(SoundClips(), (Names{"-", "-", "-", "-", "-", "-"}));
    EXPECT_EQ(MusicClips(), (Names{"-", "-"}));
}

TEST_F(AudioTest, InitReadsTheVolumeFactorsAndWritesThemBack) {
    struct Case {
        const char* what;
        std::optional<float> stored;
        float expected;
    };
    // Factors are limited to the range 0 to 1 and a missing one counts as 1, so 7 becomes 1 and -2
    // becomes 0. The corrected value must also be what is stored afterwards.
    const Case cases[] = {
        {"absent", std::nullopt, 1.0f},
        {"stored", 0.3f, 0.3f},
        {"above one", 7.0f, 1.0f},
        {"negative", -2.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // A new store per case, because Init writes its result back and the next case would
        // otherwise read it.
        engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>());
        if (c.stored) {
            Prefs().SetFloat("client_sound_volume", *c.stored);
            Prefs().SetFloat("client_music_volume", *c.stored);
        }
        engine::World local;
        AudioManager* m = local.CreateObject("Audio")->AddComponent<AudioManager>();
        EXPECT_FLOAT_EQ(m->m_soundVolumeFactor, c.expected) << c.what;
        EXPECT_FLOAT_EQ(m->m_musicVolumeFactor, c.expected) << c.what;
        EXPECT_FLOAT_EQ(Prefs().GetFloat("client_sound_volume", -1.0f), c.expected) << c.what;
        EXPECT_FLOAT_EQ(Prefs().GetFloat("client_music_volume", -1.0f), c.expected) << c.what;
        // Keeps a pointer to this round's manager from carrying over into the next round, which
        // has a world of its own.
        AudioManager::mInstance = nullptr;
    }
    // The store left by the last case holds 0, which this new manager reads in Init; the 1
    // expected below therefore comes from the NaN update itself.
    Manager().UpdateSoundVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(manager->m_soundVolumeFactor, 1.0f) << "a factor that is not a number";
}

TEST_F(AudioTest, OutputIsRequestedVolumeTimesFadeLevelTimesPlayersFactor) {
    AddClip("theme", 5.0);
    manager->UpdateMusicVolume(0.5f);
    manager->PlayMusic("theme", true, false, 0.8f);
    AudioChannelItem& channel = *manager->m_channalMgr.m_musicList[0];
    // 0.8 requested * 1.0 fade level * 0.5 factor = 0.4; with the factor at 0.25 it becomes 0.2.
    EXPECT_FLOAT_EQ(channel.m_source->volume(), 0.4f);
    manager->UpdateMusicVolume(0.25f);  // heard at once while it plays
    EXPECT_FLOAT_EQ(channel.m_source->volume(), 0.2f);
    EXPECT_FLOAT_EQ(Prefs().GetFloat("client_music_volume"), 0.25f);
    manager->UpdateSoundVolume(0.0f);  // sounds only
    EXPECT_FLOAT_EQ(channel.m_source->volume(), 0.2f);
}

TEST_F(AudioTest, TwoLoadsOfOneUncachedNameBothPlayAndTheFirstClipIsKept) {
    Manager();
    loader->answerAtOnce = false;
    manager->PlaySound("14_1");
    // The cache is filled when a load answers, not when it is asked for, so the second play sends
    // a request of its own.
    manager->PlaySound("14_1");
    EXPECT_EQ(loader->requested, (Names{"Audio/14_1.mp3", "Audio/14_1.mp3"}));
    auto first = MakeWavClip("first", 5.0);
    auto second = MakeWavClip("second", 5.0);
    loader->DeliverNext(first);
    loader->DeliverNext(second);
    EXPECT_EQ(SoundClips(), (Names{"first", "second", "-", "-", "-", "-"}));
    // Each waiting play uses the clip its own load brought, but the second answer does not replace
    // the cached clip.
    EXPECT_EQ(manager->m_cache.GetAudioClip("14_1"), first);
    manager->PlaySound("14_1");
    EXPECT_EQ(loader->requested.size(), 2u) << "cached now";
    EXPECT_EQ(SoundClips(), (Names{"first", "second", "first", "-", "-", "-"}));
}

TEST_F(AudioTest, AMissingClipIsReportedAndLoadedAgainNextTime) {
    std::vector<std::string> errors;
    engine::SetLogSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error) errors.emplace_back(text);
    });
    Manager();
    manager->PlaySound("gone");
    manager->PlayMusic("gone", false, false, 1.0f);
    // The sink refers to the local vector, so it is removed before the ASSERT below can leave the
    // test early.
    engine::SetLogSink({});
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Audio/gone.mp3"), std::string::npos) << errors[0];
    // Two requests for one path show that a failed load is not remembered: the music play asks
    // again after the sound play failed.
    EXPECT_EQ(loader->requested, (Names{"Audio/gone.mp3", "Audio/gone.mp3"}));
    EXPECT_EQ(manager->m_cache.GetAudioClip("gone"), nullptr);
    EXPECT_EQ(SoundClips(), (Names{"-", "-", "-", "-", "-", "-"}));
}

TEST_F(AudioTest, ALoadThatAnswersAfterTheManagerIsGoneIsIgnored) {
    Manager();
    loader->answerAtOnce = false;
    manager->PlaySound("late");
    // The manager owns the loader, so the callback is moved out of its queue before the manager is
    // destroyed.
    HandClipLoader::Pending pending = std::move(loader->pending.front());
    world.DestroyImmediate(&manager->sceneObject());
    pending.done(MakeWavClip("late", 1.0));  // must not touch the destroyed manager
    SUCCEED();
}

TEST_F(AudioTest, RequestsAreRecordedInOrderWithTheirKind) {
    Prefs().SetInt("client_sfx", 0);
    AddClip("12");
    manager->PlaySound("12");
    // No clip exists for \"01\" or \"13_2\" and sounds are off, yet all three calls are recorded:
    // recording depends on neither the toggle nor the load.
    manager->PlayMusic("01", true, true, 1.0f);
    manager->PlaySoundEx("13_2", false, false);
    EXPECT_EQ(manager->requestedAudio, (std::vector<AudioRequest>{{"12", AudioType::Sound},
                                                                  {"01", AudioType::Music},
                                                                  {"13_2", AudioType::Sound}}));
}

}  // namespace
}  // namespace zintra::test
