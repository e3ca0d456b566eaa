#pragma once

#include "platform/media/ImageCodec.h"

namespace platform {

// What the image codec module (ImageCodecModule.cpp, linked with libvips and nothing of ours) offers
// ImageCodec: its operations, as ImageCodec.h describes them. It reads a picture only through
// Image's inline accessors, so it needs no symbol of the program that opens it. A file is handed over
// opened (`fd`: the picture's file when it has one and no bytes, else -1), and read through that descriptor alone.
struct ImageCodecModule {
    ImageCodec::Bytes (*jpegData)(const Image& image, int fd, double quality);
    ImageCodec::Bytes (*pngData)(const Image& image, int fd);
    std::optional<Size> (*decodedPixelSize)(const std::uint8_t* bytes, std::size_t size);
    ImageCodec::Bytes (*thumbnailOfFile)(int fd, int maxWidth, int maxHeight, bool square, double quality);
    ImageCodec::Bytes (*thumbnailOfBytes)(const ImageCodec::Bytes& bytes, int maxWidth, int maxHeight, bool square,
                                          double quality);
    ImageCodec::Bytes (*pngFromRgb)(const std::uint8_t* rgb, int width, int height, int stride);
    ImageCodec::Bytes (*bitmapOfBytes)(const ImageCodec::Bytes& bytes, int maxWidth, int maxHeight);
};

} // namespace platform

// The module's one exported function.
extern "C" const platform::ImageCodecModule* hqImageCodecModule();
