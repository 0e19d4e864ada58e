/*
 * Steps a channel's fades frame by frame and checks the level, the output volume and the play
 * state while a fade runs, ends, is replaced or is cut short. A test starts a fade on the channel
 * or through the manager, then advances the fixture's world. Levels() records one whole fade, and
 * ExpectLevels compares it with the 51 values that Expected() builds.
 */
#include "tests/src/audio/audio_fixture.h"

namespace zintra::test {
namespace {

// The fade levels a channel passes through, one per frame (a 0.01 s wait lasts one frame at 60).
struct FadeTest : AudioTest {
    FadeTest() {
        // AddClip creates the manager, so it must come before the two lines that use it. The
        // factor 0.5 keeps output and level distinguishable.
        clip = AddClip("long", 10.0);
        channel = manager->m_channalMgr.m_soundList[0];
        manager->UpdateSoundVolume(0.5f);
    }
    // Levels seen now and after each following frame until the fade ends.
    std::vector<float> Levels() {
        std::vector<float> levels{channel->m_baseVolume};
        // The frame that clears the fade adds no entry, so the last level is not counted twice;
        // the guard bounds a fade that does not end.
        for (int guard = 0; channel->m_fadeItr && guard < 200; ++guard) {
            Frames(1);
            if (channel->m_fadeItr) levels.push_back(channel->m_baseVolume);
        }
        return levels;
    }
    static std::vector<float> Expected(bool up) {
        std::vector<float> v;
        for (int i = 0; i <= 50; ++i) v.push_back((up ? i : 50 - i) * 0.02f);
        return v;
    }
    static void ExpectLevels(const std::vector<float>& got, const std::vector<float>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6f) << "step " << i;
    }

    AudioClipPtr clip;
    AudioChannelItem* channel = nullptr;
};

TEST_F(FadeTest, FadeInRisesInFiftyOneStepsOfGameTime) {
    manager->PlaySoundEx("long", false, true);
    EXPECT_EQ(channel->m_source->volume(), 0.0f);
    Frames(10);
    EXPECT_NEAR(channel->m_source->volume(), 10 * 0.02f * 0.5f, 1e-6f) << "the output follows the level";
    world.time.timeScale = 0.0f;
    const float held = channel->m_baseVolume;
    Frames(20);
    EXPECT_EQ(channel->m_baseVolume, held) << "fades stand still with game time";
    world.time.timeScale = 1.0f;

    channel->Play(clip, false, true, 1.0f);  // a new fade-in replaces the running one
    ExpectLevels(Levels(), Expected(true));
    EXPECT_FALSE(channel->m_fadeItr);
    EXPECT_FLOAT_EQ(channel->m_source->volume(), 0.5f);
    EXPECT_TRUE(channel->IsPlaying());
}

TEST_F(FadeTest, FadeOutFallsThenStops) {
    channel->Play(clip, true, false, 1.0f);
    channel->Stop(true);
    ExpectLevels(Levels(), Expected(false));
    Frames(1);
    EXPECT_FALSE(channel->m_fadeItr);
    EXPECT_FALSE(channel->IsPlaying());
    EXPECT_FALSE(channel->m_source->isPaused());
}

TEST_F(FadeTest, FadeOutCanPauseAndTheResumedClipIsHeard) {
    channel->Play(clip, true, false, 1.0f);
    channel->Pause(true);
    Frames(60);
    EXPECT_TRUE(channel->m_source->isPaused());
    channel->RecoverPlay();
    EXPECT_TRUE(channel->IsPlaying());
    // The fade-out took the level down to 0, so 0.5 means that resuming restored it: 1.0 * 0.5.
    EXPECT_FLOAT_EQ(channel->m_source->volume(), 0.5f);
}

TEST_F(FadeTest, APlayDuringAFadeOutIsNotStoppedByIt) {
    channel->Play(clip, true, false, 1.0f);
    channel->Stop(true);
    Frames(10);
    channel->Stop(false);  // now idle, while its fade-out still runs
    // The first idle channel is this one again; the old fade had about 40 steps left, which the 60
    // frames below outlast.
    manager->PlaySound("long");
    Frames(60);
    EXPECT_TRUE(channel->IsPlaying());
    EXPECT_FLOAT_EQ(channel->m_source->volume(), 0.5f);
}

TEST_F(FadeTest, StopFadeHoldsTheLevelWhereItIs) {
    channel->Play(clip, false, true, 1.0f);
    Frames(5);
    channel->StopFade();
    const float level = channel->m_baseVolume;
    Frames(10);
    EXPECT_FALSE(channel->m_fadeItr);
    EXPECT_EQ(channel->m_baseVolume, level);
    EXPECT_NEAR(level, 0.1f, 1e-6f);
}

TEST_F(AudioTest, RecoverPlayLeavesAPlayingChannelAlone) {
    AddClip("theme", 1.0);
    manager->PlayMusic("theme", false, false, 1.0f);
    // The clip lasts 60 frames: 45 + 20 passes its end, whereas a restart at 45 would leave 40 to
    // play.
    Frames(45);
    manager->RecoverMusic("theme");
    Frames(20);
    EXPECT_FALSE(manager->m_channalMgr.m_musicList[0]->IsPlaying()) << "not restarted at frame 45";
}

}  // namespace
}  // namespace zintra::test
