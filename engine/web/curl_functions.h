#pragma once
// The libcurl functions the web thread calls, through one table (see
// engine/core/shared_library.h): libcurl and its TLS, Kerberos and LDAP stack load on the web
// thread at the first request, not at every start.
#include <curl/curl.h>

#include <string>

namespace engine::detail {

#define ZINTRA_CURL_FUNCTIONS(X)                                                                   \
    X(global_init) X(easy_init) X(easy_setopt) X(easy_getinfo) X(easy_strerror) X(easy_cleanup)   \
    X(multi_init) X(multi_add_handle) X(multi_remove_handle) X(multi_perform) X(multi_poll)      \
    X(multi_info_read) X(multi_wakeup) X(multi_cleanup) X(slist_append) X(slist_free_all)

struct CurlFunctions {
#define ZINTRA_CURL_SLOT(name) decltype(&::curl_##name) name;
    ZINTRA_CURL_FUNCTIONS(ZINTRA_CURL_SLOT)
#undef ZINTRA_CURL_SLOT
};

// libcurl, loaded at the first call; null, with the reason in `error`, when it cannot be.
const CurlFunctions* Curl(std::string& error);

}  // namespace engine::detail
