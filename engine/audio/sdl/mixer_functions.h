#pragma once
// The SDL2_mixer functions the SDL backend calls, through one table (see
// engine/core/shared_library.h): the mixer and its codecs load when audio first opens, not at
// every start.
#include <SDL_mixer.h>

#include <string>

namespace engine {

#define ZINTRA_MIXER_FUNCTIONS(X)                                                                  \
    X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(QuerySpec) X(AllocateChannels) X(LoadWAV_RW)   \
    X(FreeChunk) X(PlayChannel) X(HaltChannel) X(Pause) X(Resume) X(Playing) X(Volume)

struct MixerFunctions {
#define ZINTRA_MIXER_SLOT(name) decltype(&::Mix_##name) name;
    ZINTRA_MIXER_FUNCTIONS(ZINTRA_MIXER_SLOT)
#undef ZINTRA_MIXER_SLOT
};

// The mixer, loaded at the first call; null, with the reason in `error`, when it cannot be.
const MixerFunctions* Mixer(std::string& error);

}  // namespace engine
