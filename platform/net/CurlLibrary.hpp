#pragma once
#include <string>

// The calls are made through the table below: the checking macros curl puts over some of them
// would take the table's members for calls of their own.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

namespace platform {

// The libcurl calls the network thread makes, found when the first transfer starts: libcurl and
// the libraries behind it (TLS, Kerberos, LDAP, SSH, ...) are not linked, so a program start
// does not map, relocate and initialise them for a game that may never leave its own files.
#define FW_CURL_CALLS(X)        \
    X(curl_easy_cleanup)        \
    X(curl_easy_getinfo)        \
    X(curl_easy_init)           \
    X(curl_easy_setopt)         \
    X(curl_easy_strerror)       \
    X(curl_global_cleanup)      \
    X(curl_global_init)         \
    X(curl_multi_add_handle)    \
    X(curl_multi_cleanup)       \
    X(curl_multi_info_read)     \
    X(curl_multi_init)          \
    X(curl_multi_perform)       \
    X(curl_multi_poll)          \
    X(curl_multi_remove_handle) \
    X(curl_multi_wakeup)        \
    X(curl_slist_append)        \
    X(curl_slist_free_all)      \
    X(curl_version_info)

struct CurlLibrary {
#define FW_CURL_POINTER(name) decltype(&::name) name = nullptr;
    FW_CURL_CALLS(FW_CURL_POINTER)
#undef FW_CURL_POINTER
    bool loaded = false;
    std::string error;  // why it is not loaded

    // Loads libcurl (once per process; it is never unloaded) and finds every call. Safe on any
    // thread; `loaded` says whether every call was found.
    static CurlLibrary load();
};

}  // namespace platform
