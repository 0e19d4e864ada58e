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
// The mixer opens at the first clip measured: a run that never plays a sound neither opens it
// nor waits at exit for the thread it starts.
std::shared_ptr<AudioBackend> TimedNullOutput() {
    struct Decoder {
        std::shared_ptr<SdlAudioBackend> mixer;
        bool tried = false;
    };
    auto decoder = std::make_shared<Decoder>();
    return NullAudioBackend::Create(NullAudioBackend::GameTimeNow, [decoder](const AudioClip& clip) {
        if (!decoder->tried) {
            decoder->tried = true;
            std::string error;
            decoder->mixer = SdlAudioBackend::Open("dummy", error);
            if (!decoder->mixer) LogError("audio: no decoder for clip lengths (" + error + "); only WAV clips play");
        }
        return decoder->mixer ? decoder->mixer->MeasureLength(clip) : NullAudioBackend::ProbeWavLength(clip);
    });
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
