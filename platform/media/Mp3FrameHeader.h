#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// The four bytes that open an MPEG audio frame (layers I to III, MPEG 1, 2 and 2.5), read for what they say
// of the frame's length and sound, without touching the frame's body.
class Mp3FrameHeader {
public:
    // The header at `bytes` (four of them); nullopt where they are not one: no sync, or a value that is
    // reserved (version, layer, bit rate, sample rate).
    static std::optional<Mp3FrameHeader> parse(const std::uint8_t* bytes);

    // The whole frame's bytes, the header's included; 0 for a free-format frame, whose length the header
    // does not give.
    std::uint32_t frameBytes() const { return frameBytes_; }
    // Samples per channel the frame decodes to.
    std::uint32_t samples() const { return samples_; }
    std::uint32_t sampleRate() const { return sampleRate_; }
    // Whether a frame of this header continues a stream that `other` began: the same version, layer and
    // sample rate. A frame of another rate is no more of this sound (mpg123 would start a new format there).
    bool continues(const Mp3FrameHeader& other) const {
        return version_ == other.version_ && layer_ == other.layer_ && sampleRate_ == other.sampleRate_;
    }
    // The frame's bytes without its padding: what every frame of a stream at this header's constant bit rate
    // holds at least.
    std::uint32_t unpaddedFrameBytes() const { return frameBytes_ - paddingBytes_; }
    // The bytes of the smallest frame (the lowest bit rate, no padding) of the stream this header is in.
    std::uint32_t smallestFrameBytes() const { return smallestFrameBytes_; }
    // Where a layer III frame's body begins, after the header, its CRC and its side information: where an
    // encoder puts its Xing/Info tag in the first frame. 0 for layers I and II.
    std::uint32_t layer3BodyOffset() const { return layer3BodyOffset_; }

private:
    Mp3FrameHeader() = default;

    int version_ = 0; // 0: MPEG 1, 1: MPEG 2, 2: MPEG 2.5
    int layer_ = 0;   // 1 to 3
    std::uint32_t sampleRate_ = 0;
    std::uint32_t frameBytes_ = 0;
    std::uint32_t samples_ = 0;
    std::uint32_t paddingBytes_ = 0;
    std::uint32_t smallestFrameBytes_ = 0;
    std::uint32_t layer3BodyOffset_ = 0;
};

} // namespace platform
