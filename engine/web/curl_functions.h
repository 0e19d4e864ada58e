#pragma once
// The libcurl functions the web thread calls, through one table (see
// engine/core/shared_library.h): libcurl and its TLS, Kerberos and LDAP stack load on the web
// thread at the first request, not at every start.
#include <curl/curl.h>

#include <string>

#include "engine/core/shared_library.h"

namespace engine::detail {

#define ZINTRA_CURL_FUNCTIONS(X, p)                                                      \
    X(p, global_init) X(p, easy_init) X(p, easy_setopt) X(p, easy_getinfo)               \
    X(p, easy_strerror) X(p, easy_cleanup) X(p, multi_init) X(p, multi_add_handle)       \
    X(p, multi_remove_handle) X(p, multi_perform) X(p, multi_poll) X(p, multi_info_read) \
    X(p, multi_wakeup) X(p, multi_cleanup) X(p, slist_append) X(p, slist_free_all)

struct CurlFunctions {
    ZINTRA_CURL_FUNCTIONS(ZINTRA_FUNCTION_SLOT, curl_)
};

// libcurl, loaded at the first call; null, with the reason in `error`, when it cannot be.
const CurlFunctions* Curl(std::string& error);

}  // namespace engine::detail
