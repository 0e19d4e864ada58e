/*
 * Drives a voice of the null backend directly, with time set by hand. The backend reads the
 * fixture's clock through a callback, so assigning `now` is all it takes to move playback along.
 * The tests start a clip of known length, set `now` just before or after a moment of interest, and
 * ask the voice whether it is playing or paused.
 */
#include <gtest/gtest.h>

#include "engine/audio/null/null_audio_backend.h"
#include "tests/engine/audio/wav_fixture.h"

namespace engine {
namespace {

using zintra::test::MakeWavClip;

// A null output on a hand-driven clock.
struct NullAudioTest : ::testing::Test {
    double now = 0.0;
    // The callback reads `now` through `this` at each call, so `now` must be declared before the
    // backend: it is then initialised first and destroyed last.
    std::shared_ptr<NullAudioBackend> backend = NullAudioBackend::Create([this] { return now; });
    std::unique_ptr<AudioVoice> voice = backend->CreateVoice();
};

TEST_F(NullAudioTest, WavLengthIsReadFromTheHeader) {
    // At the fixture's 8000 Hz, 0.25 s is 2000 samples or 4000 data bytes, which the header must
    // turn back into 0.25.
    EXPECT_NEAR(*backend->ClipLength(MakeWavClip("a", 0.25)), 0.25, 1e-6);
    EXPECT_NEAR(*backend->ClipLength(MakeWavClip("b", 2.0)), 2.0, 1e-6);
}

TEST_F(NullAudioTest, UnknownClipsDoNotPlay) {
    // One clip has a format other than wav, the other is called wav but has no bytes to hold a
    // header.
    auto mp3 = std::make_shared<AudioClip>("m", "mp3", std::vector<std::uint8_t>{0xFF, 0xFB, 0x90, 0x00});
    auto empty = std::make_shared<AudioClip>("e", "wav", std::vector<std::uint8_t>{});
    for (const auto& clip : {mp3, empty}) {
        EXPECT_FALSE(backend->ClipLength(clip)) << clip->name;
        EXPECT_FALSE(voice->Play(clip, false)) << clip->name;
        EXPECT_FALSE(voice->IsPlaying()) << clip->name;
    }
    EXPECT_FALSE(voice->Play(nullptr, true));
}

TEST_F(NullAudioTest, ClipPlaysForItsLengthThenFrees) {
    ASSERT_TRUE(voice->Play(MakeWavClip("a", 0.5), false));
    now = 0.49;
    EXPECT_TRUE(voice->IsPlaying());
    // The end is exclusive: at exactly the clip's length the voice is already free, and finished
    // does not read as paused.
    now = 0.5;
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_FALSE(voice->IsPaused());
}

TEST_F(NullAudioTest, LoopingClipHoldsUntilStopped) {
    ASSERT_TRUE(voice->Play(MakeWavClip("a", 0.5), true));
    now = 100.0;
    EXPECT_TRUE(voice->IsPlaying());
    voice->Stop();
    EXPECT_FALSE(voice->IsPlaying());
}

TEST_F(NullAudioTest, PauseHoldsThePositionAndResumeContinuesFromIt) {
    ASSERT_TRUE(voice->Play(MakeWavClip("a", 1.0), false));
    now = 0.4;
    voice->Pause();
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_TRUE(voice->IsPaused());
    now = 10.0;  // time spent paused does not count
    voice->Resume();
    EXPECT_TRUE(voice->IsPlaying());
    // The clip had 0.6 s left when paused at 0.4, so resuming at 10.0 puts its end at 10.6,
    // between the two checks.
    now = 10.59;
    EXPECT_TRUE(voice->IsPlaying());
    now = 10.61;
    EXPECT_FALSE(voice->IsPlaying());
}

TEST_F(NullAudioTest, PausingAFinishedClipLeavesItFinished) {
    ASSERT_TRUE(voice->Play(MakeWavClip("a", 0.1), false));
    // The clip ran out at 0.1 and nothing asked the voice since, so Pause itself has to notice
    // that there is nothing left to hold.
    now = 0.2;
    voice->Pause();
    voice->Resume();
    EXPECT_FALSE(voice->IsPaused());
    EXPECT_FALSE(voice->IsPlaying());
}

TEST_F(NullAudioTest, PlayRestartsAndStopClearsPause) {
    auto clip = MakeWavClip("a", 1.0);
    ASSERT_TRUE(voice->Play(clip, false));
    now = 0.9;
    ASSERT_TRUE(voice->Play(clip, false));
    // The first start would have ended at 1.0, the second ends at 1.9.
    now = 1.5;
    EXPECT_TRUE(voice->IsPlaying()) << "restarted at 0.9";
    voice->Pause();
    voice->Stop();
    EXPECT_FALSE(voice->IsPaused());
    // Stop forgets the held position, so Resume has nothing to bring back.
    voice->Resume();
    EXPECT_FALSE(voice->IsPlaying());
}

}  // namespace
}  // namespace engine
