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
    const std::uint32_t padding = (bytes[2] >> 1) & 1;
    const std::uint32_t bitRate =
        1000 * kBitRates[mpeg1 ? header.layer_ - 1 : (header.layer_ == 1 ? 3 : 4)][bitRateIndex];
    if (header.layer_ == 1) {
        header.samples_ = 384;
        header.frameBytes_ = (12 * bitRate / header.sampleRate_ + padding) * 4;
    } else {
        // Layer III of MPEG 2 and 2.5 has half the samples per frame, so half the bytes per bit of rate.
        header.samples_ = header.layer_ == 3 && !mpeg1 ? 576 : 1152;
        header.frameBytes_ = header.samples_ / 8 * bitRate / header.sampleRate_ + padding;
    }
    if (bitRate == 0)
        header.frameBytes_ = 0;
    return header;
}

} // namespace platform
