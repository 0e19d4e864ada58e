/*
 * Fills the libcurl function table from the name list in the header.
 */
#include "engine/web/curl_functions.h"

namespace engine::detail {

const CurlFunctions* Curl(std::string& error) {
    return ZINTRA_LOAD_FUNCTIONS(CurlFunctions, ZINTRA_CURL_FUNCTIONS, curl_, error);
}

}  // namespace engine::detail
