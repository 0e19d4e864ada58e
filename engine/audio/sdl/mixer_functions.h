#pragma once
// The SDL2_mixer functions the SDL backend calls, through one table (see
// engine/core/shared_library.h): the mixer and its codecs load when audio first opens, not at
// every start.
#include <SDL_mixer.h>

#include <string>

#include "engine/core/shared_library.h"

namespace engine {

#define ZINTRA_MIXER_FUNCTIONS(X, p)                                          \
    X(p, Init) X(p, Quit) X(p, OpenAudio) X(p, CloseAudio) X(p, QuerySpec)    \
    X(p, AllocateChannels) X(p, LoadWAV_RW) X(p, FreeChunk) X(p, PlayChannel) \
    X(p, HaltChannel) X(p, Pause) X(p, Resume) X(p, Playing) X(p, Volume)

struct MixerFunctions {
    ZINTRA_MIXER_FUNCTIONS(ZINTRA_FUNCTION_SLOT, Mix_)
};

// The mixer, loaded at the first call; null, with the reason in `error`, when it cannot be.
const MixerFunctions* Mixer(std::string& error);

}  // namespace engine
