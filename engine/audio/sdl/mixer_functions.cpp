#include "engine/audio/sdl/mixer_functions.h"

#include "engine/core/shared_library.h"

namespace engine {

const MixerFunctions* Mixer(std::string& error) {
    return LoadedFunctions<MixerFunctions>(
        ZINTRA_ON_USE_FILE_OR_NULL,
        [](SharedLibrary& library, MixerFunctions& api) {
#define ZINTRA_BIND(name) ZINTRA_BIND_FUNCTION(library, api, Mix_, name);
            ZINTRA_MIXER_FUNCTIONS(ZINTRA_BIND)
#undef ZINTRA_BIND
        },
        error);
}

}  // namespace engine
