#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct mpg123_handle_struct;

namespace platform {

class Mp3Source;

// mpg123 opened on an MP3 source (which must outlive it), reading it where mpg123 asks, straight into
// mpg123's own buffer, and seeking in it: 16-bit output at the file's own rate and channel count, gapless
// (the encoder's delay and padding left out where the file's tag gives them), and an ID3v2 tag before the
// sound skipped, never read. `moreFlags` adds mpg123 flags for one use. mpg123 sees the source from `start`
// on, as if the bytes before it were not there: its positions count from `start`.
//
// Thread rules: one handle belongs to one thread at a time.
class Mpg123Handle {
public:
    Mpg123Handle(const Mp3Source& source, long moreFlags = 0, std::uint64_t start = 0);
    ~Mpg123Handle();
    Mpg123Handle(const Mpg123Handle&) = delete;
    Mpg123Handle& operator=(const Mpg123Handle&) = delete;

    // False, with error(), when mpg123 could not be made or could not open the source.
    bool isOpen() const { return open_; }
    const std::string& error() const { return error_; }
    mpg123_handle_struct* get() const { return mh_; }
    // mpg123's text for its last error.
    std::string lastError() const;

    // Where mpg123 reads in the source (defined with the reader's callbacks).
    struct Reader;

private:
    mpg123_handle_struct* mh_ = nullptr;
    std::unique_ptr<Reader> reader_;
    bool open_ = false;
    std::string error_;
};

} // namespace platform
