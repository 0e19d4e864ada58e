/*
 * Steps an AudioSource through world frames and checks when it counts as playing. The fixture
 * installs a null output that is shared outside the world, puts the world on a fixed 1/60 s clock
 * and adds one source to it. A test gives the source a clip of known length, calls Play, runs
 * frames and reads the state back, so no real time passes and no sound device is needed.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null/null_audio_backend.h"
#include "engine/core/world.h"
#include "tests/engine/audio/wav_fixture.h"

namespace engine {
namespace {

using zintra::test::MakeWavClip;

// A source in a world at 60 frames a second, on the default null output (game time).
struct AudioSourceTest : ::testing::Test {
    AudioSourceTest() {
        SetAudioOutput(NullAudioBackend::Create());
        world.SetClock(std::make_unique<FixedStepClock>(1.0 / 60.0));
        source = world.CreateObject("speaker")->AddComponent<AudioSource>();
    }
    // This body runs before the members are destroyed, so the world and its source are still alive
    // when the output is taken away.
    ~AudioSourceTest() override { SetAudioOutput(nullptr); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame();
    }

    World world;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlaysForTheClipLengthInGameTime) {
    source->clip = MakeWavClip("a", 0.5);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // Half a second is 30 frames. The checks sit at 29 and 31, so rounding in the summed steps
    // cannot decide the result.
    Frames(29);
    EXPECT_TRUE(source->isPlaying());
    Frames(2);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, StandsStillWhileGameTimeIsStopped) {
    source->clip = MakeWavClip("a", 0.5);
    source->Play();
    world.time.timeScale = 0.0f;
    // These are two seconds of frames, four times the clip's length, and none of them may count.
    Frames(120);
    EXPECT_TRUE(source->isPlaying());
    world.time.timeScale = 1.0f;
    Frames(31);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, WithoutAClipNothingPlaysAndNothingFails) {
    source->Play();
    source->Pause();
    source->UnPause();
    EXPECT_FALSE(source->isPlaying());
    source->clip = MakeWavClip("a", 1.0);
    // A looping clip has no end of its own, so only the Play without a clip can stop it.
    source->loop = true;
    source->Play();
    source->clip = nullptr;
    source->Play();  // no clip: what played stops
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PauseAndUnPause) {
    source->clip = MakeWavClip("a", 1.0);
    source->Play();
    Frames(30);
    source->Pause();
    EXPECT_TRUE(source->isPaused());
    EXPECT_FALSE(source->isPlaying());
    // Ten seconds pass while paused. Only 30 + 29 = 59 of the clip's 60 frames have been played at
    // the next check, and 61 at the last.
    Frames(600);
    source->UnPause();
    Frames(29);
    EXPECT_TRUE(source->isPlaying());
    Frames(2);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, VolumeIsClamped) {
    source->SetVolume(1.5f);
    EXPECT_EQ(source->volume(), 1.0f);
    source->SetVolume(-1.0f);
    EXPECT_EQ(source->volume(), 0.0f);
}

}  // namespace
}  // namespace engine
