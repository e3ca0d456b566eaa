#pragma once

#include "platform/ui/Image.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

// Pixel work on pictures with libvips: encodes a platform::Image (its encoded bytes, its file, or its fill
// colour) as JPEG or PNG, and decodes encoded bytes. Nothing throws: a picture that cannot be read or
// encoded gives an empty result. vips is started once per process on first use and never shut down, so
// any thread may call these at any time.
class ImageCodec {
public:
    using Bytes = Image::Bytes;

    // The picture as JPEG at `quality` from 0 to 1 (mapped to the encoder's 1..100; out-of-range values
    // are clamped). Empty when the picture has no pixels to encode (a drawn or missing picture) or its
    // bytes are not a whole picture. An alpha channel is flattened onto black.
    static Bytes jpegData(const Image& image, double quality);
    // The picture as PNG, alpha kept; empty as for jpegData.
    static Bytes pngData(const Image& image);

    // The pixel size of encoded bytes after decoding all of them; nullopt when they are not a known
    // format, or are damaged or cut short.
    static std::optional<Size> decodedPixelSize(const std::uint8_t* bytes, std::size_t size);
    static std::optional<Size> decodedPixelSize(const Bytes& bytes) {
        return decodedPixelSize(bytes.data(), bytes.size());
    }
};

} // namespace platform
