#pragma once
// A silent output that still keeps time: a voice "plays" its clip for the clip's length in game
// seconds, so is-playing, channel reuse and fades behave as with a sound device while the game
// runs headless or has no device. A clip of unknown length does not play, as with a device.
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/audio/audio_backend.h"

namespace engine {

class NullAudioBackend final : public AudioBackend, public std::enable_shared_from_this<NullAudioBackend> {
public:
    using Clock = std::function<double()>;
    using LengthProbe = std::function<std::optional<double>(const AudioClip&)>;

    // Game seconds of the current world (0 without one).
    static double GameTimeNow();
    // Reads WAV files only (through SDL, no device needed).
    static std::optional<double> ProbeWavLength(const AudioClip& clip);

    static std::shared_ptr<NullAudioBackend> Create(Clock now = GameTimeNow, LengthProbe probe = ProbeWavLength);

    std::unique_ptr<AudioVoice> CreateVoice() override;
    std::optional<double> ClipLength(const std::shared_ptr<const AudioClip>& clip) override;
    std::string_view name() const override { return "null"; }

    double Now() const { return now_(); }

private:
    NullAudioBackend(Clock now, LengthProbe probe) : now_(std::move(now)), probe_(std::move(probe)) {}

    struct Known {
        std::weak_ptr<const AudioClip> clip;
        std::optional<double> length;
    };
    Clock now_;
    LengthProbe probe_;
    // Lengths by clip object; an entry whose clip has gone is replaced when its address comes back.
    std::unordered_map<const AudioClip*, Known> lengths_;
};

}  // namespace engine
