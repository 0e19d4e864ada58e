#include "engine/audio/audio_output.h"

#include <string>

#include "engine/audio/null/null_audio_backend.h"
#include "engine/audio/sdl/sdl_audio_backend.h"
#include "engine/core/log.h"

namespace engine {
namespace {

std::shared_ptr<AudioBackend>& Current() {
    static std::shared_ptr<AudioBackend> current;
    return current;
}

// A null output whose clip lengths come from a mixer on SDL's dummy driver, so that mp3 and ogg
// clips last as long as they would on a device. Without even that, only WAV lengths are known.
std::shared_ptr<AudioBackend> TimedNullOutput() {
    std::string error;
    std::shared_ptr<SdlAudioBackend> decoder = SdlAudioBackend::Open("dummy", error);
    if (!decoder) {
        LogError("audio: no decoder for clip lengths (" + error + "); only WAV clips play");
        return NullAudioBackend::Create();
    }
    return NullAudioBackend::Create(NullAudioBackend::GameTimeNow,
                                    [decoder](const AudioClip& clip) { return decoder->MeasureLength(clip); });
}

}  // namespace

std::shared_ptr<AudioBackend> OpenAudioOutput(AudioOutputMode mode) {
    if (mode == AudioOutputMode::Device) {
        std::string error;
        if (std::shared_ptr<SdlAudioBackend> sdl = SdlAudioBackend::Open("", error)) {
            LogInfo("audio: output on the \"" + sdl->driver() + "\" driver");
            return sdl;
        }
        LogInfo("audio: no sound device (" + error + "); sounds are silent");
    }
    return TimedNullOutput();
}

AudioBackend& AudioOutput() { return *SharedAudioOutput(); }

std::shared_ptr<AudioBackend> SharedAudioOutput() {
    std::shared_ptr<AudioBackend>& current = Current();
    if (!current) current = NullAudioBackend::Create();
    return current;
}

void SetAudioOutput(std::shared_ptr<AudioBackend> backend) { Current() = std::move(backend); }

}  // namespace engine
