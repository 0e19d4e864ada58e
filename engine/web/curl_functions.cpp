#include "engine/web/curl_functions.h"

#include "engine/core/shared_library.h"

namespace engine::detail {

const CurlFunctions* Curl(std::string& error) {
    return LoadedFunctions<CurlFunctions>(
        ZINTRA_ON_USE_FILE_OR_NULL,
        [](SharedLibrary& library, CurlFunctions& api) {
#define ZINTRA_BIND(name) ZINTRA_BIND_FUNCTION(library, api, curl_, name);
            ZINTRA_CURL_FUNCTIONS(ZINTRA_BIND)
#undef ZINTRA_BIND
        },
        error);
}

}  // namespace engine::detail
