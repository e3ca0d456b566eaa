#pragma once

#include "platform/ui/Image.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace platform {

// Pixel work on pictures with libvips: encodes a platform::Image (its encoded bytes, its file, or its fill
// colour) as JPEG or PNG, and decodes encoded bytes. Nothing throws: a picture that cannot be read or
// encoded gives an empty result, and so does one past PictureBounds (judged from its header, before a pixel
// is decoded) or a PNG whose data runs on past its declared rows (PngRows, while it decodes). A picture's
// file is opened once, without waiting, and read only when it is a regular file, through that one open file.
// vips is started once per process on first use and never shut down, so any thread may call these at any time.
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

    // The picture in `file` reduced to fit `maxWidth` by `maxHeight` pixels (never enlarged), turned upright
    // by its orientation tag, as JPEG at `quality`. With `square` it is scaled to cover maxWidth by
    // maxHeight and the middle cut out to fill exactly that (cut out before it is enlarged, so a picture of
    // any shape costs what the size asked for does). A JPEG is shrunk while it is decoded and any
    // other picture read line by line where its format allows, so the memory this takes does not grow with
    // the picture's pixels. Empty when the file is not a picture, or is one refused as above.
    static Bytes thumbnailData(const std::filesystem::path& file, int maxWidth, int maxHeight, bool square,
                               double quality);
    // The same for encoded picture bytes.
    static Bytes thumbnailData(const Bytes& bytes, int maxWidth, int maxHeight, bool square, double quality);
    // The picture in encoded bytes redrawn into a bitmap that fits `maxWidth` by `maxHeight` pixels (never
    // enlarged), turned upright by its orientation tag: PNG, so the redraw loses nothing of its own.
    static Bytes bitmapData(const Bytes& bytes, int maxWidth, int maxHeight);
    // Packed 8-bit RGB pixels (`stride` bytes a row) as PNG; empty when the size is not positive.
    static Bytes pngFromRgb(const std::uint8_t* pixels, int width, int height, int stride);

    // How many pictures this process has handed to the pixel work above (each call that reached libvips, one
    // decode or encode), from any thread: what lets a test see how often a screen has a picture decoded.
    static std::size_t moduleCalls();

private:
    friend class ImageCodecTestApi;
    // Each picture file, once it is open and before it is read.
    static void opened(const std::filesystem::path& file);
    static inline std::function<void(const std::filesystem::path&)> openedForTest_;
};

} // namespace platform
