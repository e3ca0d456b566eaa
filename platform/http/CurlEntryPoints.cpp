// The libcurl functions platform/http calls, defined here so that libcurl is opened on the first call
// (platform::SharedLibrary) rather than by the loader at start-up. libcurl brings some thirty libraries
// (TLS, Kerberos, LDAP, SSH, IDN, ...) whose mapping, symbol binding and initialisers were most of the
// app's start-up to its login screen, which sends no request.
//
// Each definition forwards to libcurl's own. A libcurl function called anywhere must be added here: the
// build does not link libcurl, so one that is missing is an undefined reference at link time.
#define CURL_DISABLE_TYPECHECK // the type-checking macros of curl.h would rename the definitions below
#include <curl/curl.h>

#include "platform/core/SharedLibrary.h"

#include <cstdarg>

namespace {

platform::SharedLibrary& libcurl() {
    static platform::SharedLibrary library("libcurl.so.4");
    return library;
}

} // namespace

#define HQ_CURL_FORWARD(result, name, params, args) HQ_FORWARD_TO_LIBRARY(libcurl, result, name, params, args)

HQ_CURL_FORWARD(CURLcode, curl_global_init, (long flags), (flags))
HQ_CURL_FORWARD(const char*, curl_easy_strerror, (CURLcode code), (code))

HQ_CURL_FORWARD(CURL*, curl_easy_init, (void), ())
HQ_CURL_FORWARD(void, curl_easy_cleanup, (CURL * curl), (curl))
HQ_CURL_FORWARD(void, curl_easy_reset, (CURL * curl), (curl))
HQ_CURL_FORWARD(CURLcode, curl_easy_perform, (CURL * curl), (curl))

HQ_CURL_FORWARD(curl_mime*, curl_mime_init, (CURL * easy), (easy))
HQ_CURL_FORWARD(void, curl_mime_free, (curl_mime * mime), (mime))
HQ_CURL_FORWARD(curl_mimepart*, curl_mime_addpart, (curl_mime * mime), (mime))
HQ_CURL_FORWARD(CURLcode, curl_mime_name, (curl_mimepart * part, const char* name), (part, name))
HQ_CURL_FORWARD(CURLcode, curl_mime_filename, (curl_mimepart * part, const char* filename), (part, filename))
HQ_CURL_FORWARD(CURLcode, curl_mime_type, (curl_mimepart * part, const char* mimetype), (part, mimetype))
HQ_CURL_FORWARD(CURLcode, curl_mime_filedata, (curl_mimepart * part, const char* filename), (part, filename))
HQ_CURL_FORWARD(CURLcode, curl_mime_data, (curl_mimepart * part, const char* data, size_t datasize),
                (part, data, datasize))
HQ_CURL_FORWARD(CURLcode, curl_mime_data_cb,
                (curl_mimepart * part, curl_off_t datasize, curl_read_callback readfunc, curl_seek_callback seekfunc,
                 curl_free_callback freefunc, void* arg),
                (part, datasize, readfunc, seekfunc, freefunc, arg))

HQ_CURL_FORWARD(CURLM*, curl_multi_init, (void), ())
HQ_CURL_FORWARD(CURLMcode, curl_multi_cleanup, (CURLM * multi), (multi))
HQ_CURL_FORWARD(CURLMcode, curl_multi_add_handle, (CURLM * multi, CURL* easy), (multi, easy))
HQ_CURL_FORWARD(CURLMcode, curl_multi_remove_handle, (CURLM * multi, CURL* easy), (multi, easy))
HQ_CURL_FORWARD(CURLMcode, curl_multi_perform, (CURLM * multi, int* running), (multi, running))
HQ_CURL_FORWARD(CURLMcode, curl_multi_poll,
                (CURLM * multi, struct curl_waitfd extra_fds[], unsigned int extra_nfds, int timeout_ms, int* ret),
                (multi, extra_fds, extra_nfds, timeout_ms, ret))
HQ_CURL_FORWARD(CURLMcode, curl_multi_wakeup, (CURLM * multi), (multi))
HQ_CURL_FORWARD(CURLMsg*, curl_multi_info_read, (CURLM * multi, int* queued), (multi, queued))

HQ_CURL_FORWARD(struct curl_slist*, curl_slist_append, (struct curl_slist * list, const char* data), (list, data))
HQ_CURL_FORWARD(void, curl_slist_free_all, (struct curl_slist * list), (list))

// The two functions with a variable argument pass their one value on as libcurl reads it: by the type the
// option's number encodes (a long, an object pointer, a function pointer, a curl_off_t, a blob pointer),
// and for information always a pointer to the result.
extern "C" CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    using Setopt = CURLcode(CURL*, CURLoption, ...);
    static auto* const real = libcurl().function<Setopt>("curl_easy_setopt");
    va_list values;
    va_start(values, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = real(curl, option, va_arg(values, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        result = real(curl, option, va_arg(values, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        result = real(curl, option, va_arg(values, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        result = real(curl, option, va_arg(values, curl_off_t));
    else
        result = real(curl, option, va_arg(values, void*));
    va_end(values);
    return result;
}

extern "C" CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    using Getinfo = CURLcode(CURL*, CURLINFO, ...);
    static auto* const real = libcurl().function<Getinfo>("curl_easy_getinfo");
    va_list values;
    va_start(values, info);
    const CURLcode result = real(curl, info, va_arg(values, void*));
    va_end(values);
    return result;
}
