#include "platform/media/ImageCodec.h"

#include "platform/core/SharedLibrary.h"
#include "platform/media/ImageCodecModule.h"

namespace platform {

namespace {

// libvips and the ninety-odd libraries it brings would take the loader longer than the rest of the app's
// start-up; they are loaded with the codec module on the first picture encoded or decoded instead.
const ImageCodecModule& module() {
    static const ImageCodecModule* const loaded = [] {
        static SharedLibrary library(HQ_IMAGE_CODEC_MODULE);
        return library.function<const ImageCodecModule*()>("hqImageCodecModule")();
    }();
    return *loaded;
}

} // namespace

ImageCodec::Bytes ImageCodec::jpegData(const Image& image, double quality) {
    return module().jpegData(image, quality);
}

ImageCodec::Bytes ImageCodec::pngData(const Image& image) {
    return module().pngData(image);
}

std::optional<Size> ImageCodec::decodedPixelSize(const std::uint8_t* bytes, std::size_t size) {
    return module().decodedPixelSize(bytes, size);
}

ImageCodec::Bytes ImageCodec::thumbnailData(const std::filesystem::path& file, int maxWidth, int maxHeight, bool square,
                                            double quality) {
    return module().thumbnailOfFile(file, maxWidth, maxHeight, square, quality);
}

ImageCodec::Bytes ImageCodec::thumbnailData(const Bytes& bytes, int maxWidth, int maxHeight, bool square,
                                            double quality) {
    return module().thumbnailOfBytes(bytes, maxWidth, maxHeight, square, quality);
}

ImageCodec::Bytes ImageCodec::bitmapData(const Bytes& bytes, int maxWidth, int maxHeight) {
    return module().bitmapOfBytes(bytes, maxWidth, maxHeight);
}

ImageCodec::Bytes ImageCodec::pngFromRgb(const std::uint8_t* rgb, int width, int height, int stride) {
    return module().pngFromRgb(rgb, width, height, stride);
}

} // namespace platform
