#include "platform/media/Mp3Length.h"

#include "platform/media/Mp3FrameHeader.h"
#include "platform/media/Mp3Source.h"
#include "platform/media/Mpg123Handle.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// A window on the source, refilled in large reads as the count moves on, so the count costs about what
// reading the file once does.
class Window {
public:
    explicit Window(const Mp3Source& source) : source_(source), buffer_(kBytes) {}

    // The `count` bytes at `offset`, or nullptr past the end of the source (or when it cannot be read: then
    // failed()).
    const std::uint8_t* at(std::uint64_t offset, std::size_t count) {
        if (offset >= start_ && offset + count <= start_ + length_)
            return buffer_.data() + (offset - start_);
        if (offset + count > source_.size())
            return nullptr;
        start_ = offset;
        length_ = 0;
        while (length_ < std::min<std::uint64_t>(kBytes, source_.size() - offset)) {
            const auto n = source_.readAt(buffer_.data() + length_, kBytes - length_, start_ + length_);
            if (n <= 0) {
                failed_ = true;
                return nullptr;
            }
            length_ += static_cast<std::size_t>(n);
        }
        return buffer_.data();
    }
    // Where the next byte 0xff is from `offset` on, within the window's next read; the end of the source
    // when there is none.
    std::uint64_t nextSync(std::uint64_t offset) {
        while (const auto* bytes = at(offset, 1)) {
            const std::size_t inWindow = length_ - static_cast<std::size_t>(offset - start_);
            if (const void* found = std::memchr(bytes, 0xff, inWindow))
                return offset + static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(found) - bytes);
            offset += inWindow;
        }
        return source_.size();
    }
    bool failed() const { return failed_; }

private:
    static constexpr std::size_t kBytes = 1 << 18;

    const Mp3Source& source_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t start_ = 0;
    std::size_t length_ = 0;
    bool failed_ = false;
};

// The lengths of the frames that continue the stream a header began, by the third byte of a header (bit
// rate, sample rate, padding), so that a frame costs a look at three bytes.
class FrameLengths {
public:
    explicit FrameLengths(const std::uint8_t* first) : versionAndLayer_(first[1] | 1) {
        const auto stream = Mp3FrameHeader::parse(first);
        for (int third = 0; third < 256; ++third) {
            const std::uint8_t bytes[4] = {first[0], first[1], static_cast<std::uint8_t>(third), first[3]};
            const auto header = Mp3FrameHeader::parse(bytes);
            lengths_[third] = header && stream && header->continues(*stream) ? header->frameBytes() : 0;
        }
    }
    // The frame's length, 0 when the four bytes open no frame of the stream. Whether a frame carries a CRC
    // may change from one frame to the next.
    std::uint32_t of(const std::uint8_t* header) const {
        return header[0] == 0xff && (header[1] | 1) == versionAndLayer_ ? lengths_[header[2]] : 0;
    }

private:
    std::uint8_t versionAndLayer_;
    std::uint32_t lengths_[256];
};

// The frames of the stream that the header at `start` begins, counted from their headers. Past anything
// else the count goes on at the next frame that another one follows (or the end of the source), as a
// decoder resyncs: four bytes that look like a header in junk rarely have a second one where they say.
std::optional<std::int64_t> countFrames(const Mp3Source& source, std::uint64_t start) {
    Window window(source);
    const auto* first = window.at(start, 4);
    if (!first)
        return std::nullopt;
    const FrameLengths lengths(first);
    const std::uint64_t end = source.size();
    // The length of a frame at `offset` that is whole in the source; 0 where there is none.
    const auto frameAt = [&](std::uint64_t offset) -> std::uint32_t {
        const auto* header = window.at(offset, 4);
        const auto length = header ? lengths.of(header) : 0;
        return length > 0 && offset + length <= end ? length : 0;
    };
    std::int64_t frames = 0;
    std::uint64_t offset = start;
    while (offset < end) {
        if (const auto length = frameAt(offset)) {
            ++frames;
            offset += length;
            continue;
        }
        if (window.failed())
            return std::nullopt;
        for (offset = window.nextSync(offset + 1); offset < end; offset = window.nextSync(offset + 1)) {
            const auto length = frameAt(offset);
            if (length > 0 && (offset + length == end || frameAt(offset + length) > 0))
                break;
        }
    }
    if (window.failed())
        return std::nullopt;
    return frames;
}

} // namespace

std::optional<Mp3Length> Mp3Length::of(const Mp3Source& source, std::string& error) {
    // Without a look at the end mpg123 guesses no length from the file's size: a length it gives is then the
    // one the file's header says. Seeking stays, so a tag before the sound is passed by a seek.
    Mpg123Handle mpg(source, MPG123_NO_PEEK_END | MPG123_FORCE_SEEKABLE);
    if (!mpg.isOpen()) {
        error = mpg.error();
        return std::nullopt;
    }
    auto* mh = mpg.get();
    Mp3Length length;
    int encoding = 0;
    if (mpg123_getformat(mh, &length.rate, &length.channels, &encoding) != MPG123_OK) {
        error = mpg.lastError();
        return std::nullopt;
    }
    if (const auto samples = mpg123_length(mh); samples > 0) {
        length.frames = samples;
        return length;
    }
    // No header: the frames from the first one mpg123 found (after any header frame that gave no count).
    const auto start = mpg123_framepos(mh);
    std::uint8_t bytes[4];
    const auto first = start >= 0 && source.readAt(bytes, sizeof bytes, static_cast<std::uint64_t>(start)) == 4
                           ? Mp3FrameHeader::parse(bytes)
                           : std::nullopt;
    // A free-format frame's header gives no length (mpg123 does not take such a stream either).
    if (!first || first->frameBytes() == 0) {
        error = "no MP3 audio";
        return std::nullopt;
    }
    const auto frames = countFrames(source, static_cast<std::uint64_t>(start));
    if (!frames) {
        error = "cannot read the sound";
        return std::nullopt;
    }
    length.frames = *frames * first->samples();
    return length;
}

} // namespace platform
