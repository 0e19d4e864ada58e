/*
 * Plays clips through a single SDL mixer, with g_open refusing a second one while the first lives.
 * Open starts SDL audio if nobody has, then the mixer; each voice takes a channel from the free
 * list and returns it when destroyed. Play gets its samples from Decode, which keeps one chunk per
 * clip, and clip lengths come from the byte count of the same chunks. Voices share ownership of
 * the backend, so the mixer cannot close under them.
 */
#include "engine/audio/sdl/sdl_audio_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/audio/sdl/mixer_functions.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;
constexpr int kChannelGrowth = 8;

class SdlVoice final : public AudioVoice {
public:
    explicit SdlVoice(std::shared_ptr<SdlAudioBackend> backend)
        : backend_(std::move(backend)), channel_(backend_->AcquireChannel()) {}
    ~SdlVoice() override {
        // The mixer reads the chunk while the channel plays, so the channel is halted before the
        // chunk is let go, and is offered to other voices last.
        mix().HaltChannel(channel_);
        chunk_.reset();
        backend_->ReleaseChannel(channel_);
    }

    bool Play(const std::shared_ptr<const AudioClip>& clip, bool loop) override {
        Stop();
        if (!clip) return false;
        std::shared_ptr<Mix_Chunk> chunk = backend_->Decode(clip);
        if (!chunk) return false;
        // A loop count of -1 repeats without end; 0 plays the clip once.
        if (mix().PlayChannel(channel_, chunk.get(), loop ? -1 : 0) < 0) {
            LogError(std::string("audio: cannot play \"") + clip->name + "\": " + Mix_GetError());
            return false;
        }
        // Releases the previous chunk, which nothing reads any more since Stop halted the channel.
        chunk_ = std::move(chunk);
        return true;
    }
    void Stop() override {
        mix().HaltChannel(channel_);
        paused_ = false;
    }
    void Pause() override {
        if (!IsPlaying()) return;
        mix().Pause(channel_);
        paused_ = true;
    }
    void Resume() override {
        if (!paused_) return;
        mix().Resume(channel_);
        paused_ = false;
    }
    void SetVolume(float volume) override {
        const float v = std::clamp(volume, 0.0f, 1.0f);
        // Maps 0..1 to the mixer's whole steps up to 128: 0.5 becomes 64.
        mix().Volume(channel_, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
    }
    // The mixer reports a paused channel as playing, so paused_ has to tell the two apart.
    bool IsPlaying() const override { return !paused_ && mix().Playing(channel_) != 0; }
    bool IsPaused() const override { return paused_ && mix().Playing(channel_) != 0; }

private:
    const MixerFunctions& mix() const { return backend_->mixer(); }

    std::shared_ptr<SdlAudioBackend> backend_;  // first member: outlives the chunk and channel
    int channel_;
    std::shared_ptr<Mix_Chunk> chunk_;  // kept while its channel may read it
    bool paused_ = false;
};

bool g_open = false;

}  // namespace

std::shared_ptr<SdlAudioBackend> SdlAudioBackend::Open(const std::string& driver, std::string& error) {
    if (g_open) {
        error = "the mixer is open already";
        return nullptr;
    }
    const MixerFunctions* mix = Mixer(error);
    if (!mix) return nullptr;
    std::shared_ptr<SdlAudioBackend> self(new SdlAudioBackend(*mix));
    // When SDL audio is running already, `driver` has no effect and the subsystem is left running
    // at the end.
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (!driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
        const int rc = SDL_InitSubSystem(SDL_INIT_AUDIO);
        // The hint matters only while the subsystem starts; resetting it keeps this driver from
        // being forced on a later Open.
        if (!driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (rc != 0) {
            error = SDL_GetError();
            return nullptr;
        }
        self->owns_subsystem_ = true;
    }
    mix->Init(MIX_INIT_MP3 | MIX_INIT_OGG);  // wav needs nothing; a missing codec shows when decoding
    if (mix->OpenAudio(kFrequency, AUDIO_S16SYS, kOutputChannels, kBufferFrames) != 0) {
        error = Mix_GetError();
        if (self->owns_subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // The destructor runs on this path too; clearing the flag keeps it from quitting the
        // subsystem twice.
        self->owns_subsystem_ = false;
        return nullptr;
    }
    g_open = true;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    mix->QuerySpec(&frequency, &format, &channels);
    // Uses the format the device really got, which may differ from the one asked for; chunks are
    // converted to it when loaded.
    self->bytes_per_second_ = double(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    // Asking for 0 leaves the mixer without channels, so the free list starts empty and the first
    // voice makes it grow.
    self->allocated_channels_ = mix->AllocateChannels(0);
    for (int c = self->allocated_channels_ - 1; c >= 0; --c) self->free_channels_.push_back(c);
    const char* name = SDL_GetCurrentAudioDriver();
    self->driver_ = name ? name : "";
    return self;
}

SdlAudioBackend::~SdlAudioBackend() {
    // Chunks are freed through the mixer, so they go before it closes, and the mixer closes before
    // the SDL audio beneath it.
    decoded_.clear();
    mix_.CloseAudio();
    mix_.Quit();
    if (owns_subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

std::unique_ptr<AudioVoice> SdlAudioBackend::CreateVoice() { return std::make_unique<SdlVoice>(shared_from_this()); }

int SdlAudioBackend::AcquireChannel() {
    if (free_channels_.empty()) {
        const int grown = mix_.AllocateChannels(allocated_channels_ + kChannelGrowth);
        // Pushed from the highest down, so that the lowest is taken first: growing from 0 to 8
        // pushes 7 to 0 and hands out 0.
        for (int c = grown - 1; c >= allocated_channels_; --c) free_channels_.push_back(c);
        allocated_channels_ = grown;
    }
    const int channel = free_channels_.back();
    free_channels_.pop_back();
    // A reused channel still has the volume of its last voice.
    mix_.Volume(channel, MIX_MAX_VOLUME);
    return channel;
}

void SdlAudioBackend::ReleaseChannel(int channel) { free_channels_.push_back(channel); }

void SdlAudioBackend::PruneGoneClips() {
    std::erase_if(decoded_, [](const auto& entry) { return entry.second.clip.expired(); });
}

std::shared_ptr<Mix_Chunk> SdlAudioBackend::Decode(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip) return nullptr;
    // The address alone is not enough, as a new clip may sit where a freed one was. A null chunk
    // found here is returned as it is, without another attempt.
    if (auto it = decoded_.find(clip.get()); it != decoded_.end() && it->second.clip.lock() == clip)
        return it->second.chunk;
    // Only entries whose clip is gone are dropped, so the map may pass 64 while more clips are
    // alive.
    if (decoded_.size() >= 64) PruneGoneClips();

    std::shared_ptr<Mix_Chunk> chunk;
    if (Mix_Chunk* raw = DecodeNew(*clip)) chunk.reset(raw, mix_.FreeChunk);
    decoded_[clip.get()] = Decoded{clip, chunk};
    return chunk;
}

Mix_Chunk* SdlAudioBackend::DecodeNew(const AudioClip& clip) {
    // SDL takes the size as an int, so a larger clip is refused before the cast.
    SDL_RWops* rw = clip.bytes.empty() || clip.bytes.size() > static_cast<std::size_t>(INT32_MAX)
                        ? nullptr
                        : SDL_RWFromConstMem(clip.bytes.data(), static_cast<int>(clip.bytes.size()));
    Mix_Chunk* chunk = rw ? mix_.LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk)
        LogError("audio: cannot decode \"" + clip.name + "\" (" + clip.format + "): " + (rw ? Mix_GetError() : "no data"));
    return chunk;
}

std::optional<double> SdlAudioBackend::MeasureLength(const AudioClip& clip) {
    Mix_Chunk* chunk = DecodeNew(clip);
    if (!chunk) return std::nullopt;
    const double seconds = bytes_per_second_ > 0.0 ? chunk->alen / bytes_per_second_ : 0.0;
    mix_.FreeChunk(chunk);
    return seconds;
}

std::optional<double> SdlAudioBackend::ClipLength(const std::shared_ptr<const AudioClip>& clip) {
    const std::shared_ptr<Mix_Chunk> chunk = Decode(clip);
    if (!chunk || bytes_per_second_ <= 0.0) return std::nullopt;
    return chunk->alen / bytes_per_second_;
}

}  // namespace engine
