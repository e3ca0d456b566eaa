#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

class Mp3FrameHeader;

// The encoder's Xing/Info tag, which an encoder (LAME among others) writes in the first frame of a layer III
// stream in place of sound: what it claims of the stream, the count of the frames after it and of the bytes
// from its own frame to the stream's end, each where the tag's flags say it is given and only from inside the
// tag's own frame. A claim is outside
// input like the rest of the file: it is checked before it is believed (Mp3Length).
class Mp3InfoFrame {
public:
    // The tag of the frame whose header is `header` and whose first `count` bytes are at `frame`; nullopt
    // when the frame holds none.
    static std::optional<Mp3InfoFrame> read(const Mp3FrameHeader& header, const std::uint8_t* frame, std::size_t count);
    // The most bytes read() looks at.
    static constexpr std::size_t kLongestRead = 64;

    std::optional<std::uint32_t> frames;
    std::optional<std::uint32_t> bytes;
    // "Info": the stream is at a constant bit rate, each frame as long as the tag's own (but for padding);
    // "Xing": a variable one.
    bool constantBitRate = false;
};

} // namespace platform
