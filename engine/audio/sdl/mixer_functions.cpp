/*
 * Gets the mixer's function table through the shared library macro.
 */
#include "engine/audio/sdl/mixer_functions.h"

namespace engine {

const MixerFunctions* Mixer(std::string& error) {
    return ZINTRA_LOAD_FUNCTIONS(MixerFunctions, ZINTRA_MIXER_FUNCTIONS, Mix_, error);
}

}  // namespace engine
