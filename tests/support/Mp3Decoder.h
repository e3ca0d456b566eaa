#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {
class Mp3Source;
class Mpg123Handle;
} // namespace platform

// What the tests compare the audio player's length and the recorder's MP3 with: every sample of the sound.
// Decodes an MP3 with mpg123, block by block, to interleaved signed 16-bit samples, from bytes held in
// memory (which must outlive the decoder) or from a regular file, read in the pieces mpg123 asks for as it
// goes: a file is never held whole, and an ID3v2 tag (up to 256 MiB) is skipped rather than read.
// The encoder's delay and padding are left out when the file carries the encoder's tag (gapless decoding),
// so a file decodes to exactly the samples that were encoded.
//
// Thread rules: one decoder belongs to one thread at a time; decoders on different threads are independent.
class Mp3Decoder {
public:
    explicit Mp3Decoder(std::span<const std::uint8_t> bytes);
    // A file that is not a regular file or cannot be opened makes a decoder that reads nothing, with error().
    explicit Mp3Decoder(const std::filesystem::path& file);
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // Replaces `block` with the next decoded samples; false at the end of the stream or on an error (then
    // error() says what went wrong). The format is known once the first block has been read.
    bool read(std::vector<std::int16_t>& block);

    const std::string& error() const { return error_; }
    long rate() const { return rate_; }
    int channels() const { return channels_; }

private:
    void open();

    std::unique_ptr<platform::Mp3Source> source_;
    std::unique_ptr<platform::Mpg123Handle> mpg_;
    std::vector<unsigned char> buffer_;
    bool ended_ = false;
    std::string error_;
    long rate_ = 0;
    int channels_ = 0;
};
