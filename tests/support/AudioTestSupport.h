#pragma once

#include "tests/support/Mp3Decoder.h"
#include "tests/support/ScopedDataLimit.h"
#include "tests/support/ScopedFileSizeLimit.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

// Shared by the audio tests of the platform and of the recorder's converter.
namespace audio_test {

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void putLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A RIFF WAVE file of interleaved samples, `bits` per sample as the format chunk says (the data is written
// as 16-bit samples whatever it says, for files that must be refused).
inline std::vector<std::uint8_t> wav(const std::vector<std::int16_t>& samples, std::uint32_t rate, int channels,
                                     int bits = 16) {
    std::vector<std::uint8_t> out;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    putLittle(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLittle(out, 16, 4);
    putLittle(out, 1, 2);
    putLittle(out, static_cast<std::uint32_t>(channels), 2);
    putLittle(out, rate, 4);
    putLittle(out, rate * static_cast<std::uint32_t>(channels * bits / 8), 4);
    putLittle(out, static_cast<std::uint32_t>(channels * bits / 8), 2);
    putLittle(out, static_cast<std::uint32_t>(bits), 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    putLittle(out, dataBytes, 4);
    for (auto s : samples)
        putLittle(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

struct Decoded {
    std::string error;
    long rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples; // interleaved
    std::int64_t frames() const { return channels ? static_cast<std::int64_t>(samples.size()) / channels : 0; }
};

// Every sample of an MP3, decoded with mpg123.
inline Decoded decodeMp3(std::span<const std::uint8_t> bytes) {
    Mp3Decoder decoder(bytes);
    Decoded decoded;
    std::vector<std::int16_t> block;
    while (decoder.read(block))
        decoded.samples.insert(decoded.samples.end(), block.begin(), block.end());
    decoded.error = decoder.error();
    decoded.rate = decoder.rate();
    decoded.channels = decoder.channels();
    return decoded;
}

// Sign changes from negative to non-negative on one channel: a sine of f Hz gives about f a second.
inline int upwardCrossings(const std::vector<std::int16_t>& samples, int channels, int channel = 0) {
    int crossings = 0;
    for (std::size_t i = static_cast<std::size_t>(channels + channel); i < samples.size();
         i += static_cast<std::size_t>(channels))
        crossings += samples[i - static_cast<std::size_t>(channels)] < 0 && samples[i] >= 0;
    return crossings;
}

// An MP3 file of `mp3` behind an ID3v2 tag of `tagBytes` bytes of padding (at most 256 MiB - 1, what the
// tag's size can say). The padding is a hole in the file, so a large one costs no disk and no time.
inline void writeBehindLargeTag(const std::filesystem::path& file, std::span<const std::uint8_t> mp3,
                                std::uint32_t tagBytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // "ID3", version 2.4, no flags, then the size in four bytes of 7 bits each.
    char header[10] = {'I', 'D', '3', 4, 0, 0};
    for (int i = 0; i < 4; ++i)
        header[6 + i] = static_cast<char>((tagBytes >> (7 * (3 - i))) & 0x7f);
    out.write(header, sizeof header);
    out.seekp(static_cast<std::streamoff>(sizeof header) + tagBytes);
    out.write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
}

using ::ScopedDataLimit;

} // namespace audio_test
