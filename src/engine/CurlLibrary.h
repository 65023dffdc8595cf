#pragma once
// libcurl, loaded by the HTTP client's worker thread when the game first fetches, not linked: with the TLS,
// LDAP and Kerberos libraries it links, its loading would delay every start.

#include <curl/curl.h>

// The libcurl functions the HTTP client calls, without their "curl_" prefix: the header makes some of the
// full names type-checking macros, which a call through a member would expand.
#define KAVO_CURL_FUNCTIONS(F) \
    F(global_init)             \
    F(easy_init)               \
    F(easy_setopt)             \
    F(easy_getinfo)            \
    F(easy_strerror)           \
    F(easy_cleanup)            \
    F(multi_init)              \
    F(multi_cleanup)           \
    F(multi_add_handle)        \
    F(multi_remove_handle)     \
    F(multi_perform)           \
    F(multi_poll)              \
    F(multi_wakeup)            \
    F(multi_info_read)

namespace engine {

/// libcurl's functions, globally initialised.
struct CurlLibrary {
#define KAVO_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
    KAVO_CURL_FUNCTIONS(KAVO_CURL_MEMBER)
#undef KAVO_CURL_MEMBER

    /// The library's functions, loading them on the first call (any thread; others wait for it); nullptr
    /// when the library is missing, lacks one of them or fails to initialise.
    static const CurlLibrary* get();
};

}  // namespace engine
