#include "platform/media/Mp3Length.h"

#include "platform/media/Mp3FrameHeader.h"
#include "platform/media/Mp3InfoFrame.h"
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

// The frames from `start` on of the stream whose first header is `stream`, counted from their headers. Past
// anything else the count goes on at the next frame that another one follows (or the end of the source), as
// a decoder resyncs: four bytes that look like a header in junk rarely have a second one where they say.
std::optional<std::int64_t> countFrames(const Mp3Source& source, const std::uint8_t* stream, std::uint64_t start) {
    Window window(source);
    const FrameLengths lengths(stream);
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

// How many zero bytes the source begins with.
std::uint64_t zerosAtStart(const Mp3Source& source) {
    std::vector<std::uint8_t> buffer(1 << 16);
    std::uint64_t offset = 0;
    for (ssize_t n; (n = source.readAt(buffer.data(), buffer.size(), offset)) > 0;) {
        const auto end = buffer.begin() + n;
        const auto sound = std::find_if(buffer.begin(), end, [](std::uint8_t b) { return b != 0; });
        offset += static_cast<std::uint64_t>(sound - buffer.begin());
        if (sound != end)
            break;
    }
    return offset;
}

// Whether the encoder's tag in the frame `header` opens can be the stream's: it claims frames, and the bytes
// from that frame to the end of the source (`available`), and the bytes it counts, can hold them, but for a
// last frame cut short. Each frame holds at least this stream's least: at a constant bit rate ("Info") the
// tag frame's own length without padding, at a variable one the stream's lowest rate. A claim past that,
// or of no frames, would show a length the sound does not have: hours for a count of 2^32 - 1, nothing for
// 0, the whole length for a file cut short, twice the length for a count doubled.
bool believable(const Mp3InfoFrame& tag, const Mp3FrameHeader& header, std::uint64_t available) {
    if (!tag.frames || *tag.frames == 0 || available < header.frameBytes())
        return false;
    const std::uint64_t frames = *tag.frames;
    const std::uint64_t least = tag.constantBitRate ? header.unpaddedFrameBytes() : header.smallestFrameBytes();
    if (tag.bytes && (*tag.bytes > available + *tag.bytes / frames || frames * least > *tag.bytes))
        return false;
    return frames * least < available - header.frameBytes() + least;
}

// Without a look at the end mpg123 guesses no length from the file's size: a length it gives is then the
// one the encoder's tag says. Seeking stays, so a tag before the sound is passed by a seek.
constexpr long kLengthFlags = MPG123_NO_PEEK_END | MPG123_FORCE_SEEKABLE;

// The length mpg123 gives from the encoder's tag (the encoder's delay and padding left out, as mpg123 leaves
// them out of what it decodes) of the stream from `start`; 0 when it gives none.
std::int64_t taggedLength(const Mp3Source& source, std::uint64_t start) {
    Mpg123Handle mpg(source, kLengthFlags, start);
    long rate = 0;
    int channels = 0, encoding = 0;
    if (!mpg.isOpen() || mpg123_getformat(mpg.get(), &rate, &channels, &encoding) != MPG123_OK)
        return 0;
    return std::max<std::int64_t>(mpg123_length(mpg.get()), 0);
}

} // namespace

std::optional<Mp3Length> Mp3Length::of(const Mp3Source& source, std::string& error) {
    // Zeros before the sound are passed over here, as junk after it is by the count: mpg123 gives up on
    // more than 64 KiB of anything before the first frame.
    const auto sound = zerosAtStart(source);
    // The encoder's tag frame is read as a frame like any other, so that its claim is checked here first.
    Mpg123Handle mpg(source, kLengthFlags | MPG123_IGNORE_INFOFRAME, sound);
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
    // The first frame mpg123 found (past an ID3v2 tag and junk): the encoder's tag frame, or the sound's.
    const auto found = mpg123_framepos(mh);
    std::uint64_t start = sound + static_cast<std::uint64_t>(std::max<std::int64_t>(found, 0));
    std::uint8_t bytes[Mp3InfoFrame::kLongestRead];
    const auto read = found >= 0 ? source.readAt(bytes, sizeof bytes, start) : -1;
    const auto first = read >= 4 ? Mp3FrameHeader::parse(bytes) : std::nullopt;
    // A free-format frame's header gives no length (mpg123 does not take such a stream either).
    if (!first || first->frameBytes() == 0) {
        error = "no MP3 audio";
        return std::nullopt;
    }
    if (const auto tag = Mp3InfoFrame::read(*first, bytes, static_cast<std::size_t>(read))) {
        if (believable(*tag, *first, source.size() - start)) {
            if (const auto samples = taggedLength(source, sound); samples > 0) {
                length.frames = samples;
                return length;
            }
        }
        start += first->frameBytes(); // the sound begins after the tag's frame
    }
    const auto frames = countFrames(source, bytes, start);
    if (!frames) {
        error = "cannot read the sound";
        return std::nullopt;
    }
    if (*frames == 0) {
        error = "no MP3 audio";
        return std::nullopt;
    }
    length.frames = *frames * first->samples();
    return length;
}

} // namespace platform
