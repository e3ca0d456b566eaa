#pragma once

#include "platform/media/ImageCodec.h"

namespace platform {

// What the image codec module (ImageCodecModule.cpp, linked with libvips and nothing of ours) offers
// ImageCodec: its operations, as ImageCodec.h describes them. It reads a picture only through
// Image's inline accessors, so it needs no symbol of the program that opens it.
struct ImageCodecModule {
    ImageCodec::Bytes (*jpegData)(const Image& image, double quality);
    ImageCodec::Bytes (*pngData)(const Image& image);
    std::optional<Size> (*decodedPixelSize)(const std::uint8_t* bytes, std::size_t size);
    ImageCodec::Bytes (*thumbnailOfFile)(const std::filesystem::path& file, int maxWidth, int maxHeight, bool square,
                                         double quality);
    ImageCodec::Bytes (*thumbnailOfBytes)(const ImageCodec::Bytes& bytes, int maxWidth, int maxHeight, bool square,
                                          double quality);
    ImageCodec::Bytes (*pngFromRgb)(const std::uint8_t* rgb, int width, int height, int stride);
    ImageCodec::Bytes (*bitmapOfBytes)(const ImageCodec::Bytes& bytes, int maxWidth, int maxHeight);
};

} // namespace platform

// The module's one exported function.
extern "C" const platform::ImageCodecModule* hqImageCodecModule();
