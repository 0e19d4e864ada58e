#pragma once
// The process's audio output: the backend every AudioSource takes its voice from. Until one is
// set it is a null backend on the current world's game time, so headless code and tests work
// without any set-up.
#include <memory>

#include "engine/audio/audio_backend.h"

namespace engine {

enum class AudioOutputMode {
    Device,  // the system's sound device, else null (the game)
    Null,    // silent, timed on game time (headless runs)
};

// Opens an output for `mode`. Device mode falls back to null, with a logged line, when no device
// opens. Null mode still decodes clips (on SDL's dummy driver) to learn their lengths.
std::shared_ptr<AudioBackend> OpenAudioOutput(AudioOutputMode mode);

AudioBackend& AudioOutput();
std::shared_ptr<AudioBackend> SharedAudioOutput();
void SetAudioOutput(std::shared_ptr<AudioBackend> backend);

}  // namespace engine
