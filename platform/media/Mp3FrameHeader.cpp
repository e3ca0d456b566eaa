#include "platform/media/Mp3FrameHeader.h"

namespace platform {

namespace {

// Kilobits per second by bit-rate index (0: free format; 15 is reserved).
constexpr std::uint32_t kBitRates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // MPEG 1, layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // MPEG 1, layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // MPEG 1, layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // MPEG 2 and 2.5, layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // MPEG 2 and 2.5, layers II, III
};

constexpr std::uint32_t kSampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

} // namespace

std::optional<Mp3FrameHeader> Mp3FrameHeader::parse(const std::uint8_t* bytes) {
    if (bytes[0] != 0xff || (bytes[1] & 0xe0) != 0xe0)
        return std::nullopt;
    const int versionBits = (bytes[1] >> 3) & 3, layerBits = (bytes[1] >> 1) & 3;
    const int bitRateIndex = bytes[2] >> 4, rateIndex = (bytes[2] >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || bitRateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    Mp3FrameHeader header;
    header.version_ = versionBits == 3 ? 0 : versionBits == 2 ? 1 : 2;
    header.layer_ = 4 - layerBits;
    header.sampleRate_ = kSampleRates[header.version_][rateIndex];
    const bool mpeg1 = header.version_ == 0;
    const auto* bitRates = kBitRates[mpeg1 ? header.layer_ - 1 : (header.layer_ == 1 ? 3 : 4)];
    // Layer I counts in slots of four bytes; layer III of MPEG 2 and 2.5 has half the samples per frame, so
    // half the bytes per bit of rate.
    header.samples_ = header.layer_ == 1 ? 384 : header.layer_ == 3 && !mpeg1 ? 576 : 1152;
    const auto frameBytes = [&](std::uint32_t kbits, std::uint32_t padding) -> std::uint32_t {
        if (header.layer_ == 1)
            return (12 * 1000 * kbits / header.sampleRate_ + padding) * 4;
        return header.samples_ / 8 * 1000 * kbits / header.sampleRate_ + padding;
    };
    // A free-format frame (bit rate 0) does not say its length.
    header.frameBytes_ = bitRateIndex == 0 ? 0 : frameBytes(bitRates[bitRateIndex], (bytes[2] >> 1) & 1);
    header.paddingBytes_ = bitRateIndex == 0 ? 0 : header.frameBytes_ - frameBytes(bitRates[bitRateIndex], 0);
    header.smallestFrameBytes_ = frameBytes(bitRates[1], 0);
    if (header.layer_ == 3) {
        const bool mono = (bytes[3] >> 6) == 3, crc = (bytes[1] & 1) == 0;
        header.layer3BodyOffset_ = 4 + (crc ? 2 : 0) + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
    }
    return header;
}

} // namespace platform
