/*
 * Imitates playback by arithmetic on a clock. Play asks the backend for the clip's length and
 * notes the start time; whether the voice still plays is worked out from the elapsed time whenever
 * someone asks, so no timer runs and no end is signalled. The backend caches the lengths, and its
 * voices share it and keep it alive.
 */
#include "engine/audio/null/null_audio_backend.h"

#include <SDL.h>

#include "engine/core/world.h"

namespace engine {
namespace {

class NullVoice final : public AudioVoice {
public:
    explicit NullVoice(std::shared_ptr<NullAudioBackend> backend) : backend_(std::move(backend)) {}

    bool Play(const std::shared_ptr<const AudioClip>& clip, bool loop) override {
        Stop();
        if (!clip) return false;
        const std::optional<double> length = backend_->ClipLength(clip);
        if (!length) return false;
        length_ = *length;
        loop_ = loop;
        started_ = backend_->Now();
        playing_ = true;
        return true;
    }
    void Stop() override { playing_ = paused_ = false; }
    void Pause() override {
        if (!IsPlaying()) return;
        played_before_pause_ = Elapsed();
        paused_ = true;
    }
    void Resume() override {
        if (!paused_) return;
        paused_ = false;
        // Shifts the start by the time spent paused: started at 10, paused at 13 and resumed at 20
        // gives a start of 17, so 3 seconds have elapsed, as before the pause.
        started_ = backend_->Now() - played_before_pause_;
    }
    void SetVolume(float /*volume*/) override {}
    bool IsPlaying() const override {
        if (!playing_ || paused_) return false;
        return loop_ || Elapsed() < length_;
    }
    bool IsPaused() const override { return playing_ && paused_; }

private:
    double Elapsed() const { return backend_->Now() - started_; }

    std::shared_ptr<NullAudioBackend> backend_;
    double length_ = 0.0;
    double started_ = 0.0;
    double played_before_pause_ = 0.0;
    bool loop_ = false;
    bool playing_ = false;
    bool paused_ = false;
};

}  // namespace

double NullAudioBackend::GameTimeNow() {
    const World* world = World::Current();
    return world ? world->time.time : 0.0;
}

std::optional<double> NullAudioBackend::ProbeWavLength(const AudioClip& clip) {
    if (clip.bytes.empty()) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(clip.bytes.data(), static_cast<int>(clip.bytes.size()));
    if (!rw) return std::nullopt;
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the stream, also on failure, so no path here frees it.
    if (!SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length)) return std::nullopt;
    SDL_FreeWAV(buffer);
    const double bytesPerSecond = double(wav.freq) * wav.channels * (SDL_AUDIO_BITSIZE(wav.format) / 8);
    if (bytesPerSecond <= 0.0) return std::nullopt;
    // For 16-bit stereo at 44100 Hz the divisor is 176400, so 352800 bytes last 2 seconds.
    return length / bytesPerSecond;
}

std::shared_ptr<NullAudioBackend> NullAudioBackend::Create(Clock now, LengthProbe probe) {
    return std::shared_ptr<NullAudioBackend>(new NullAudioBackend(std::move(now), std::move(probe)));
}

std::unique_ptr<AudioVoice> NullAudioBackend::CreateVoice() {
    return std::make_unique<NullVoice>(shared_from_this());
}

std::optional<double> NullAudioBackend::ClipLength(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip) return std::nullopt;
    auto it = lengths_.find(clip.get());
    // A failed probe is cached too, as an empty length, so an unreadable clip is probed once.
    if (it != lengths_.end() && it->second.clip.lock() == clip) return it->second.length;
    std::optional<double> length = probe_ ? probe_(*clip) : std::nullopt;
    lengths_[clip.get()] = Known{clip, length};
    return length;
}

}  // namespace engine
