/*
 * Decodes an MP3, held in memory as a span or read from a regular file, to interleaved signed
 * 16-bit samples through mpg123. A Stream holds either the span or the file, with its size and a
 * read position. readStream and seekStream are installed as mpg123's reader, so every byte mpg123
 * takes passes through that position. Each constructor fills the Stream and then calls open(),
 * which creates and opens the mpg123 handle. After that, read() hands out blocks until the end or
 * an error, and countFrames() drains read() to total the length.
 */
#include "platform/media/Mp3Decoder.h"

#include "platform/core/RegularFile.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

namespace platform {

namespace {

constexpr std::size_t kBlockBytes = 1 << 16;

// The bytes in memory or the file as a seekable stream for mpg123, so it can read the encoder's tag and
// decode gaplessly. A file is read where mpg123 asks, straight into mpg123's own buffer.
struct Stream {
    std::span<const std::uint8_t> bytes;
    std::optional<RegularFile> file;
    std::uint64_t size = 0;
    std::uint64_t position = 0;
};

mpg123_ssize_t readStream(void* handle, void* buffer, std::size_t count) {
    auto& stream = *static_cast<Stream*>(handle);
    // The count is clamped to what is left, e.g. size 100, position 90, count 65536 gives n = 10;
    // the position never passes the size, since a seek past it is refused.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, stream.size - stream.position));
    if (n == 0) // an empty span may have no data pointer at all
        return 0;
    if (stream.file) {
        const ssize_t read = stream.file->readAt(buffer, n, stream.position);
        if (read < 0)
            return -1;
        // A file read may return fewer bytes than asked, so the position moves only by what was
        // actually read.
        stream.position += static_cast<std::uint64_t>(read);
        return read;
    }
    std::memcpy(buffer, stream.bytes.data() + stream.position, n);
    stream.position += n;
    return static_cast<mpg123_ssize_t>(n);
}

off_t seekStream(void* handle, off_t offset, int whence) {
    auto& stream = *static_cast<Stream*>(handle);
    off_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<off_t>(stream.position);
    else if (whence == SEEK_END)
        base = static_cast<off_t>(stream.size);
    else if (whence != SEEK_SET)
        return -1;
    const off_t target = base + offset;
    // A target exactly at the size is allowed (end of stream). With size 1000, SEEK_END and offset
    // -128, the target is 872.
    if (target < 0 || target > static_cast<off_t>(stream.size))
        return -1;
    stream.position = static_cast<std::uint64_t>(target);
    return target;
}

} // namespace

// Heap-allocated, so the Stream's address handed to mpg123 stays put for the handle's whole life.
// `open` lets the destructor close only a handle that mpg123_open_handle accepted. `ended` makes
// read() stop after MPG123_DONE or an error.
struct Mp3Decoder::Handle {
    mpg123_handle* mh = nullptr;
    Stream stream;
    std::vector<unsigned char> buffer;
    bool open = false;
    bool ended = false;
    ~Handle() {
        if (mh) {
            if (open)
                mpg123_close(mh);
            mpg123_delete(mh);
        }
    }
};

Mp3Decoder::Mp3Decoder(std::span<const std::uint8_t> bytes) : handle_(std::make_unique<Handle>()) {
    handle_->stream.bytes = bytes;
    handle_->stream.size = bytes.size();
    open();
}

Mp3Decoder::Mp3Decoder(const std::filesystem::path& file) : handle_(std::make_unique<Handle>()) {
    handle_->stream.file = RegularFile::open(file);
    // On failure no mpg123 handle is made and `open` stays false, so read() returns false and
    // error() holds the reason.
    if (!handle_->stream.file) {
        error_ = "cannot open " + file.string();
        return;
    }
    handle_->stream.size = handle_->stream.file->size();
    open();
}

void Mp3Decoder::open() {
    static std::once_flag initialised;
    // mpg123_init runs once per process, whichever thread constructs the first decoder.
    std::call_once(initialised, [] { mpg123_init(); });
    int status = MPG123_OK;
    handle_->mh = mpg123_new(nullptr, &status);
    if (!handle_->mh) {
        error_ = mpg123_plain_strerror(status);
        return;
    }
    auto* mh = handle_->mh;
    // Always 16-bit output, at the file's own rate and channel count. Nothing reads the ID3v2 tag: it is
    // skipped, not held.
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_SKIP_ID3V2, 0);
    mpg123_format_none(mh);
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    // Every rate mpg123 supports is allowed, each only as signed 16-bit, so mpg123 keeps the
    // file's rate and channels and converts only the encoding.
    for (std::size_t i = 0; i < count; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_replace_reader_handle(mh, readStream, seekStream, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh, &handle_->stream) != MPG123_OK) {
        error_ = mpg123_strerror(mh);
        return;
    }
    handle_->open = true;
    // One output block of 64 KiB, allocated only once the stream is open.
    handle_->buffer.resize(kBlockBytes);
}

Mp3Decoder::~Mp3Decoder() = default;

bool Mp3Decoder::read(std::vector<std::int16_t>& block) {
    block.clear();
    if (!handle_->open || handle_->ended)
        return false;
    auto* mh = handle_->mh;
    for (;;) {
        std::size_t done = 0;
        const int status = mpg123_read(mh, handle_->buffer.data(), handle_->buffer.size(), &done);
        // A format change can come with no samples; the loop then asks again, until it gets
        // samples, the end, or an error.
        if (status == MPG123_NEW_FORMAT) {
            int encoding = 0;
            mpg123_getformat(mh, &rate_, &channels_, &encoding);
        } else if (status != MPG123_OK && status != MPG123_DONE) {
            error_ = mpg123_strerror(mh);
            handle_->ended = true;
            return false;
        }
        // MPG123_DONE may still come with the last samples; they are returned now, and the next
        // call returns false through `ended`.
        if (status == MPG123_DONE)
            handle_->ended = true;
        if (done > 0) {
            // `done` counts bytes, so 4608 bytes give 2304 samples, which is 1152 stereo frames.
            block.resize(done / sizeof(std::int16_t));
            std::memcpy(block.data(), handle_->buffer.data(), block.size() * sizeof(std::int16_t));
            return true;
        }
        if (handle_->ended)
            return false;
    }
}

std::int64_t Mp3Decoder::countFrames() {
    std::int64_t samples = 0;
    std::vector<std::int16_t> block;
    while (read(block))
        samples += static_cast<std::int64_t>(block.size());
    // error_ also holds a failure from the constructor or open(), so an unopened decoder gives -1
    // here too.
    if (!error_.empty())
        return -1;
    if (samples == 0 || channels_ <= 0) {
        error_ = "no MP3 audio";
        return -1;
    }
    // Interleaved samples over channels: 2,646,000 samples in stereo give 1,323,000 frames, 30
    // seconds at 44100 Hz.
    return samples / channels_;
}

} // namespace platform
