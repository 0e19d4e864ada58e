#pragma once
// Output through SDL2_mixer: every voice owns one mixer channel for its lifetime, and clips are
// decoded once (mp3, ogg or wav, from their bytes) into mixer chunks shared by every voice that
// plays them. The mixer is opened by Open and closed when the backend and all its voices are gone.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"

struct Mix_Chunk;

namespace engine {

struct MixerFunctions;

class SdlAudioBackend final : public AudioBackend, public std::enable_shared_from_this<SdlAudioBackend> {
public:
    ~SdlAudioBackend() override;

    // Opens the mixer on SDL's audio driver `driver` (empty: SDL's own choice, which honours
    // SDL_AUDIODRIVER). Null, with the reason in `error`, when the mixer library cannot be loaded
    // or no device opens. One at a time.
    static std::shared_ptr<SdlAudioBackend> Open(const std::string& driver, std::string& error);

    std::unique_ptr<AudioVoice> CreateVoice() override;
    std::optional<double> ClipLength(const std::shared_ptr<const AudioClip>& clip) override;
    std::string_view name() const override { return "sdl"; }

    // Decodes the clip only to measure it, keeping nothing (for outputs that play no sound).
    std::optional<double> MeasureLength(const AudioClip& clip);
    // The decoded clip, shared; null (reported once per clip) when it cannot be decoded.
    std::shared_ptr<Mix_Chunk> Decode(const std::shared_ptr<const AudioClip>& clip);
    int AcquireChannel();
    void ReleaseChannel(int channel);
    const std::string& driver() const { return driver_; }
    const MixerFunctions& mixer() const { return mix_; }

private:
    explicit SdlAudioBackend(const MixerFunctions& mix) : mix_(mix) {}

    struct Decoded {
        std::weak_ptr<const AudioClip> clip;
        std::shared_ptr<Mix_Chunk> chunk;  // null: the clip did not decode
    };
    void PruneGoneClips();
    Mix_Chunk* DecodeNew(const AudioClip& clip);

    const MixerFunctions& mix_;
    std::unordered_map<const AudioClip*, Decoded> decoded_;
    std::vector<int> free_channels_;
    int allocated_channels_ = 0;
    double bytes_per_second_ = 0.0;
    bool owns_subsystem_ = false;
    std::string driver_;
};

}  // namespace engine
