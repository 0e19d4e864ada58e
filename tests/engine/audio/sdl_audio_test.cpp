/*
 * Runs the SDL backend against SDL's dummy driver and checks decoding, voice control, channel use
 * and the lifetime of the open mixer. Clips come either from the in-memory WAV fixture or from
 * files that sox, lame and the content's own script write to a temporary folder; tests that need
 * those tools are skipped where they are not installed. The fixture opens a backend for each test,
 * and voices created from it share the mixer, which stays open until the backend and its voices
 * are gone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/audio/sdl/sdl_audio_backend.h"
#include "tests/engine/audio/wav_fixture.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

using zintra::test::MakeWavClip;

// The mixer on SDL's dummy driver: real decoding and real mixer channels, no sound card.
struct SdlAudioTest : ::testing::Test {
    // Opening happens here and not in a constructor because ASSERT_TRUE returns from its function,
    // and a fatal failure in SetUp keeps the test body from running with a null backend.
    void SetUp() override {
        std::string error;
        backend = SdlAudioBackend::Open("dummy", error);
        ASSERT_TRUE(backend) << error;
    }
    std::shared_ptr<SdlAudioBackend> backend;
};

// The shell's `command -v` exits with 0 only when it finds the tool, and its output is thrown away
// to keep the test log short.
bool HaveTool(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A file that cannot be opened gives a clip with no bytes, not an error here; it shows up when the
// caller checks the length.
std::shared_ptr<AudioClip> ReadClip(const std::filesystem::path& file, std::string format) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    return std::make_shared<AudioClip>(file.stem().string(), std::move(format), std::move(bytes));
}

TEST_F(SdlAudioTest, DecodesTheThreeFormatsFromBytes) {
    if (!HaveTool("sox") || !HaveTool("lame")) GTEST_SKIP() << "sox and lame make the ogg and mp3 clips";
    zintra::test::TempDir dir;
    const std::string base = (dir / "tone").string();
    ASSERT_EQ(std::system(("sox -n -r 22050 -c 1 '" + base + ".wav' synth 0.4 sine 440 2>/dev/null").c_str()), 0);
    // Both compressed files are made from the one wav, so the three clips share the same 0.4 s
    // tone and one expected length.
    ASSERT_EQ(std::system(("sox '" + base + ".wav' '" + base + ".ogg' 2>/dev/null").c_str()), 0);
    ASSERT_EQ(std::system(("lame --quiet '" + base + ".wav' '" + base + ".mp3'").c_str()), 0);
    for (const char* format : {"wav", "ogg", "mp3"}) {
        auto clip = ReadClip(base + "." + format, format);
        const std::optional<double> length = backend->ClipLength(clip);
        ASSERT_TRUE(length) << format;
        // mp3 encoders pad the start and end by a frame or so
        EXPECT_NEAR(*length, 0.4, 0.1) << format;
        EXPECT_EQ(backend->MeasureLength(*clip).has_value(), true) << format;
    }
}

TEST_F(SdlAudioTest, BytesThatAreNoSoundDoNotPlay) {
    auto junk = std::make_shared<AudioClip>("junk", "mp3", std::vector<std::uint8_t>(64, 0x5A));
    auto voice = backend->CreateVoice();
    EXPECT_FALSE(backend->ClipLength(junk));
    EXPECT_FALSE(voice->Play(junk, false));
    EXPECT_FALSE(voice->IsPlaying());
}

TEST_F(SdlAudioTest, VoicePlaysPausesResumesAndStops) {
    auto voice = backend->CreateVoice();
    // Five seconds outlast the checks, so a change of state comes from the calls and not from the
    // clip running out.
    ASSERT_TRUE(voice->Play(MakeWavClip("a", 5.0), false));
    EXPECT_TRUE(voice->IsPlaying());
    voice->Pause();
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_TRUE(voice->IsPaused());
    voice->Resume();
    EXPECT_TRUE(voice->IsPlaying());
    voice->SetVolume(2.0f);  // clamped, no failure
    voice->Stop();
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_FALSE(voice->IsPaused());
}

TEST_F(SdlAudioTest, EveryVoiceHasAChannelOfItsOwnBeyondTheMixerDefault) {
    auto clip = MakeWavClip("a", 5.0);
    std::vector<std::unique_ptr<AudioVoice>> voices;
    // SDL_mixer starts with 8 channels, so 20 voices playing at once need more to be allocated.
    // The clips loop so that none ends before the count.
    for (int i = 0; i < 20; ++i) {
        voices.push_back(backend->CreateVoice());
        ASSERT_TRUE(voices.back()->Play(clip, true)) << i;
    }
    for (auto& v : voices) EXPECT_TRUE(v->IsPlaying());
    voices[3]->Stop();
    voices.push_back(backend->CreateVoice());  // must not take a channel that is still in use
    ASSERT_TRUE(voices.back()->Play(clip, false));
    int playing = 0;
    // One of 20 voices was stopped and one new voice started, so 20 - 1 + 1 = 20 must be playing.
    for (auto& v : voices) playing += v->IsPlaying();
    EXPECT_EQ(playing, 20);
}

TEST_F(SdlAudioTest, VoicesKeepTheMixerOpenAfterTheBackendIsDropped) {
    auto voice = backend->CreateVoice();
    std::string error;
    // This gives up the fixture's own reference, leaving the voice as the one thing that holds the
    // mixer open. A second Open is refused for as long as that lasts, yet the voice can still
    // play.
    backend.reset();
    EXPECT_FALSE(SdlAudioBackend::Open("dummy", error)) << "still open for the voice";
    EXPECT_TRUE(voice->Play(MakeWavClip("a", 1.0), false));
    // With the last voice gone the mixer closes, which is what lets the next Open succeed.
    voice.reset();
    backend = SdlAudioBackend::Open("dummy", error);
    EXPECT_TRUE(backend) << error;
}

TEST_F(SdlAudioTest, TheSynthesisedGameClipsAllDecode) {
    if (!HaveTool("sox") || !HaveTool("lame")) GTEST_SKIP() << "the content's sounds are made with sox and lame";
    zintra::test::TempDir dir;
    const std::string script = std::string(ZINTRA_SOURCE_DIR) + "/content/Audio/make-sounds.sh";
    // The script takes the output folder as its argument, so the clips land in the temporary
    // folder and not in the source tree.
    ASSERT_EQ(std::system(("sh '" + script + "' '" + dir.path().string() + "'").c_str()), 0);
    for (const char* name : {"11", "12", "13_1", "13_2", "13_3", "14_1", "14_2", "14_3", "14_4", "15", "16", "19",
                             "20_1", "20_2", "02", "03", "04"}) {
        auto length = backend->MeasureLength(*ReadClip(dir / (std::string(name) + ".mp3"), "mp3"));
        // The check must come before the length is dereferenced; a clip that the script did not
        // write also fails here, by name.
        ASSERT_TRUE(length) << name;
        EXPECT_GT(*length, 0.05) << name;
        EXPECT_LT(*length, 1.5) << name << ": round sounds are short";
    }
    // The music is measured apart from the others because its 8 s would break their limit of 1.5
    // s.
    auto music = backend->MeasureLength(*ReadClip(dir / "01.mp3", "mp3"));
    ASSERT_TRUE(music);
    EXPECT_NEAR(*music, 8.0, 0.2);
}

}  // namespace
}  // namespace engine
