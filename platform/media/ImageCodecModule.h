#pragma once

#include "platform/media/ImageCodec.h"

namespace platform {

// What the image codec module (ImageCodecModule.cpp, linked with libvips and nothing of ours) offers
// ImageCodec: its three operations, as ImageCodec.h describes them. It reads a picture only through
// Image's inline accessors, so it needs no symbol of the program that opens it.
struct ImageCodecModule {
    ImageCodec::Bytes (*jpegData)(const Image& image, double quality);
    ImageCodec::Bytes (*pngData)(const Image& image);
    std::optional<Size> (*decodedPixelSize)(const std::uint8_t* bytes, std::size_t size);
};

} // namespace platform

// The module's one exported function.
extern "C" const platform::ImageCodecModule* hqImageCodecModule();
