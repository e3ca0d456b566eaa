#include "platform/media/ImageCodec.h"

#include "platform/core/SharedLibrary.h"
#include "platform/media/ImageCodecModule.h"
#include "platform/media/PngDataExtent.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<std::size_t> calls{0};

// libvips and the ninety-odd libraries it brings would take the loader longer than the rest of the app's
// start-up; they are loaded with the codec module on the first picture encoded or decoded instead.
const ImageCodecModule& module() {
    static const ImageCodecModule* const loaded = [] {
        static SharedLibrary library(HQ_IMAGE_CODEC_MODULE);
        return library.function<const ImageCodecModule*()>("hqImageCodecModule")();
    }();
    calls.fetch_add(1, std::memory_order_relaxed);
    return *loaded;
}

// Whether the picture's data may be handed to the decoder: a PNG that inflates past its header is not.
bool dataWithinHeader(const Image& image) {
    if (auto data = image.data(); data && !data->empty())
        return PngDataExtent::withinHeader(data->data(), data->size());
    return image.path().empty() || PngDataExtent::withinHeader(image.path());
}

} // namespace

ImageCodec::Bytes ImageCodec::jpegData(const Image& image, double quality) {
    return dataWithinHeader(image) ? module().jpegData(image, quality) : Bytes{};
}

ImageCodec::Bytes ImageCodec::pngData(const Image& image) {
    return dataWithinHeader(image) ? module().pngData(image) : Bytes{};
}

std::optional<Size> ImageCodec::decodedPixelSize(const std::uint8_t* bytes, std::size_t size) {
    if (bytes && !PngDataExtent::withinHeader(bytes, size))
        return std::nullopt;
    return module().decodedPixelSize(bytes, size);
}

ImageCodec::Bytes ImageCodec::thumbnailData(const std::filesystem::path& file, int maxWidth, int maxHeight, bool square,
                                            double quality) {
    if (!PngDataExtent::withinHeader(file))
        return {};
    return module().thumbnailOfFile(file, maxWidth, maxHeight, square, quality);
}

ImageCodec::Bytes ImageCodec::thumbnailData(const Bytes& bytes, int maxWidth, int maxHeight, bool square,
                                            double quality) {
    if (!PngDataExtent::withinHeader(bytes.data(), bytes.size()))
        return {};
    return module().thumbnailOfBytes(bytes, maxWidth, maxHeight, square, quality);
}

ImageCodec::Bytes ImageCodec::bitmapData(const Bytes& bytes, int maxWidth, int maxHeight) {
    if (!PngDataExtent::withinHeader(bytes.data(), bytes.size()))
        return {};
    return module().bitmapOfBytes(bytes, maxWidth, maxHeight);
}

ImageCodec::Bytes ImageCodec::pngFromRgb(const std::uint8_t* rgb, int width, int height, int stride) {
    return module().pngFromRgb(rgb, width, height, stride);
}

std::size_t ImageCodec::moduleCalls() {
    return calls.load(std::memory_order_relaxed);
}

} // namespace platform
