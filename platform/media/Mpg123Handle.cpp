/*
 * Opens an mpg123 handle on an Mp3Source from a chosen byte offset, so mpg123 takes the bytes from
 * there to the end as the whole stream. A Reader holds the source, that start and a position
 * counted from it. readSource and seekSource turn mpg123's reads and seeks into readAt calls at
 * start plus position. The constructor sets flags and output formats and opens the handle; the
 * destructor closes it only if it opened.
 */
#include "platform/media/Mpg123Handle.h"

#include "platform/media/Mp3Source.h"

#include <mpg123.h>

#include <algorithm>
#include <mutex>

namespace platform {

struct Mpg123Handle::Reader {
    // Not owned: the source has to stay alive while mpg123 reads through this handle.
    const Mp3Source* source = nullptr;
    std::uint64_t start = 0;    // where mpg123's stream begins in the source
    std::uint64_t position = 0; // from `start`
};

namespace {

mpg123_ssize_t readSource(void* handle, void* buffer, std::size_t count) {
    auto& reader = *static_cast<Mpg123Handle::Reader*>(handle);
    const ssize_t read = reader.source->readAt(buffer, count, reader.start + reader.position);
    // Only a positive count moves the position; 0 (end) and -1 (failure) are passed back to mpg123
    // as they are.
    if (read > 0)
        reader.position += static_cast<std::uint64_t>(read);
    return read;
}

off_t seekSource(void* handle, off_t offset, int whence) {
    auto& reader = *static_cast<Mpg123Handle::Reader*>(handle);
    off_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<off_t>(reader.position);
    else if (whence == SEEK_END)
        base = static_cast<off_t>(reader.source->size() - reader.start);
    else if (whence != SEEK_SET)
        return -1;
    const off_t target = base + offset;
    if (target < 0 || target > static_cast<off_t>(reader.source->size() - reader.start))
        return -1;
    reader.position = static_cast<std::uint64_t>(target);
    return target;
}

} // namespace

Mpg123Handle::Mpg123Handle(const Mp3Source& source, long moreFlags, std::uint64_t start)
    : reader_(std::make_unique<Reader>()) {
    reader_->source = &source;
    // Clamped so that size minus start in seekSource cannot wrap below zero.
    reader_->start = std::min(start, source.size());
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });
    int status = MPG123_OK;
    mh_ = mpg123_new(nullptr, &status);
    if (!mh_) {
        error_ = mpg123_plain_strerror(status);
        return;
    }
    // The caller's flags are added to the quiet, gapless and skip-ID3v2 ones every handle gets.
    mpg123_param(mh_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_SKIP_ID3V2 | moreFlags, 0);
    mpg123_format_none(mh_);
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    for (std::size_t i = 0; i < count; ++i)
        mpg123_format(mh_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_replace_reader_handle(mh_, readSource, seekSource, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh_, reader_.get()) != MPG123_OK) {
        error_ = lastError();
        return;
    }
    open_ = true;
}

Mpg123Handle::~Mpg123Handle() {
    if (!mh_)
        return;
    if (open_)
        mpg123_close(mh_);
    mpg123_delete(mh_);
}

std::string Mpg123Handle::lastError() const {
    // Once a handle exists its message comes from mpg123; before that, from the status mpg123_new
    // gave.
    return mh_ ? mpg123_strerror(mh_) : error_;
}

} // namespace platform
