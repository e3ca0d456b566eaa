#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Decodes MP3 bytes held in memory with mpg123, block by block, to interleaved signed 16-bit samples.
// The encoder's delay and padding are left out when the file carries the encoder's tag (gapless decoding),
// so a file decodes to exactly the samples that were encoded. The bytes must outlive the decoder.
//
// Thread rules: one decoder belongs to one thread at a time; decoders on different threads are independent.
class Mp3Decoder {
public:
    explicit Mp3Decoder(std::span<const std::uint8_t> bytes);
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // Replaces `block` with the next decoded samples; false at the end of the stream or on an error (then
    // error() says what went wrong). The format is known once the first block has been read.
    bool read(std::vector<std::int16_t>& block);

    const std::string& error() const { return error_; }
    long rate() const { return rate_; }
    int channels() const { return channels_; }

    // Decodes every frame and gives the length in frames per channel; -1 (with error()) when the bytes do
    // not decode, or decode to no sound at all.
    std::int64_t countFrames();

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
    std::string error_;
    long rate_ = 0;
    int channels_ = 0;
};

} // namespace platform
