// The mpg123 functions platform/media calls (and the tests' decoder, tests/support/Mp3Decoder, through its
// handle), defined here so that libmpg123 is opened when the first sound is decoded (platform::SharedLibrary)
// rather than by the loader at every start of the app, which decodes nothing before the login.
//
// Each definition forwards to libmpg123's own. A libmpg123 function called anywhere must be added here:
// the build does not link libmpg123, so one that is missing is an undefined reference at link time.
#include <mpg123.h>

#include "platform/core/SharedLibrary.h"

namespace {

platform::SharedLibrary& libmpg123() {
    static platform::SharedLibrary library("libmpg123.so.0");
    return library;
}

} // namespace

#define HQ_MPG123_FORWARD(result, name, params, args) HQ_FORWARD_TO_LIBRARY(libmpg123, result, name, params, args)

HQ_MPG123_FORWARD(int, mpg123_init, (void), ())
HQ_MPG123_FORWARD(mpg123_handle*, mpg123_new, (const char* decoder, int* error), (decoder, error))
HQ_MPG123_FORWARD(void, mpg123_delete, (mpg123_handle * mh), (mh))
HQ_MPG123_FORWARD(const char*, mpg123_plain_strerror, (int errcode), (errcode))
HQ_MPG123_FORWARD(const char*, mpg123_strerror, (mpg123_handle * mh), (mh))
// mpg123.h names mpg123_param this one.
HQ_MPG123_FORWARD(int, mpg123_param2, (mpg123_handle * mh, int type, long value, double fvalue),
                  (mh, type, value, fvalue))
HQ_MPG123_FORWARD(void, mpg123_rates, (const long** list, size_t* number), (list, number))
HQ_MPG123_FORWARD(int, mpg123_format_none, (mpg123_handle * mh), (mh))
HQ_MPG123_FORWARD(int, mpg123_format, (mpg123_handle * mh, long rate, int channels, int encodings),
                  (mh, rate, channels, encodings))
HQ_MPG123_FORWARD(int, mpg123_getformat, (mpg123_handle * mh, long* rate, int* channels, int* encoding),
                  (mh, rate, channels, encoding))
HQ_MPG123_FORWARD(int, mpg123_replace_reader_handle,
                  (mpg123_handle * mh, mpg123_ssize_t (*r_read)(void*, void*, size_t),
                   off_t (*r_lseek)(void*, off_t, int), void (*cleanup)(void*)),
                  (mh, r_read, r_lseek, cleanup))
HQ_MPG123_FORWARD(int, mpg123_open_handle, (mpg123_handle * mh, void* iohandle), (mh, iohandle))
HQ_MPG123_FORWARD(int, mpg123_read, (mpg123_handle * mh, void* outmemory, size_t outmemsize, size_t* done),
                  (mh, outmemory, outmemsize, done))
HQ_MPG123_FORWARD(int, mpg123_close, (mpg123_handle * mh), (mh))
HQ_MPG123_FORWARD(off_t, mpg123_length, (mpg123_handle * mh), (mh))
HQ_MPG123_FORWARD(off_t, mpg123_framepos, (mpg123_handle * mh), (mh))
