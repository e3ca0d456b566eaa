// The pixel work of platform::ImageCodec, built as a shared module of its own (the only code linked with
// libvips) that ImageCodec.cpp opens on the first picture it encodes or decodes.
#include "platform/media/ImageCodecModule.h"

#include "platform/media/BmpRows.h"
#include "platform/media/PictureBounds.h"

#include <vips/vips8>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string_view>

namespace platform {

namespace {

// vips keeps process-wide state (type system, thread pool); it is started once and left running, as
// shutting it down while another thread still encodes would crash that thread.
bool startVips() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        started = VIPS_INIT("harbor-quill") == 0;
        if (started) {
            // The operation cache would keep loaders that point into callers' buffers after the call
            // returns, and a later buffer at the same address could be answered from it.
            vips_cache_set_max(0);
            // With several workers, a read error in one of them (a cut-short JPEG) is sometimes lost and
            // the picture comes out grey where it ends; one worker reports it every time. The pictures
            // here are a few phone photos at a time, so the speed given up does not matter.
            vips_concurrency_set(1);
        } else {
            vips_error_clear();
        }
    });
    return started;
}

// A damaged or cut-short picture is refused rather than encoded with grey where its pixels are missing.
vips::VOption* loadOptions() {
    return vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL)->set("fail_on", VIPS_FAIL_ON_TRUNCATED);
}

int pixels(double length) {
    if (!std::isfinite(length) || length < 1)
        return 1;
    return static_cast<int>(std::min(std::lround(length), long(VIPS_MAX_COORD)));
}

// What the picture's header tells PictureBounds, from the header vips read of `fileBytes` bytes.
PictureBounds::Header headerOf(const vips::VImage& image, double fileBytes) {
    PictureBounds::Header header;
    header.fileBytes = fileBytes;
    const char* loader = nullptr;
    const std::string_view name =
        vips_image_get_string(image.get_image(), VIPS_META_LOADER, &loader) == 0 && loader ? loader : "";
    using Format = PictureBounds::Header::Format;
    header.format = name.starts_with("jpegload")  ? Format::Jpeg
                    : name.starts_with("pngload") ? Format::Png
                    : name.starts_with("gifload") ? Format::Gif
                    : name == "bmprows"           ? Format::Bmp
                                                  : Format::Other;
    header.width = image.width();
    header.height = image.height();
    header.bands = image.bands();
    header.sampleBytes = int(vips_format_sizeof(image.format()));
    int interlaced = 0;
    header.progressive = vips_image_get_typeof(image.get_image(), "interlaced") &&
                         vips_image_get_int(image.get_image(), "interlaced", &interlaced) == 0 && interlaced;
    const char* subsample = nullptr;
    header.chromaSubsampled = vips_image_get_typeof(image.get_image(), "jpeg-chroma-subsample") &&
                              vips_image_get_string(image.get_image(), "jpeg-chroma-subsample", &subsample) == 0 &&
                              subsample && std::string_view(subsample) != "4:4:4";
    return header;
}

// The size of a file; 0 when it cannot be told (the loader then says why it cannot read it).
double fileSize(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return error ? 0 : double(size);
}

// The image as loaded from `fileBytes` bytes (0: not known), when its header is within PictureBounds; else
// nothing, before a pixel is decoded.
std::optional<vips::VImage> admitted(vips::VImage image, double fileBytes) {
    if (!PictureBounds::admits(headerOf(image, fileBytes)))
        return std::nullopt;
    return image;
}

std::optional<vips::VImage> pixelsOf(const Image& image) {
    if (auto data = image.data(); data && !data->empty()) {
        // libvips reads the bytes on its worker threads: it reads a copy of its own, which it frees, so that
        // nothing it does on those threads touches a buffer the caller frees after the call.
        const double size = double(data->size());
        if (auto rows = BmpRows::load(data->data(), data->size()))
            return admitted(*rows, size);
        VipsBlob* blob = vips_blob_copy(data->data(), data->size());
        auto source = vips::VSource::new_from_blob(blob);
        vips_area_unref(VIPS_AREA(blob));
        return admitted(vips::VImage::new_from_source(source, "", loadOptions()), size);
    }
    if (auto fill = image.fillColor()) {
        const auto channel = [](double value) { return std::clamp(value, 0.0, 1.0) * 255.0; };
        std::vector<double> bands{channel(fill->r), channel(fill->g), channel(fill->b)};
        if (fill->a < 1)
            bands.push_back(channel(fill->a));
        return vips::VImage::black(pixels(image.pixelSize().width), pixels(image.pixelSize().height))
            .new_from_image(bands)
            .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    }
    if (!image.path().empty()) {
        const double size = fileSize(image.path());
        if (auto rows = BmpRows::load(image.path()))
            return admitted(*rows, size);
        return admitted(vips::VImage::new_from_file(image.path().string().c_str(), loadOptions()), size);
    }
    return std::nullopt; // a drawn picture, or a missing one: nothing to encode
}

// The encoder's buffer as bytes; the buffer is freed.
ImageCodec::Bytes takeBuffer(void* buffer, std::size_t length) {
    const auto* begin = static_cast<const std::uint8_t*>(buffer);
    ImageCodec::Bytes bytes(begin, begin + length);
    g_free(buffer);
    return bytes;
}

// `quality` is the JPEG Q (1..100); 0 means PNG.
ImageCodec::Bytes encode(const Image& image, int quality) {
    if (!startVips())
        return {};
    try {
        auto source = pixelsOf(image);
        if (!source)
            return {};
        // vips takes the options and frees them after the call.
        auto* options = quality > 0 ? vips::VImage::option()->set("Q", quality) : nullptr;
        void* buffer = nullptr;
        std::size_t length = 0;
        source->write_to_buffer(quality > 0 ? ".jpg" : ".png", &buffer, &length, options);
        return takeBuffer(buffer, length);
    } catch (const vips::VError&) {
        vips_error_clear();
        return {};
    }
}

ImageCodec::Bytes jpegData(const Image& image, double quality) {
    if (!(quality >= 0)) // NaN too
        quality = 0;
    const int q = std::clamp(static_cast<int>(std::lround(std::min(quality, 1.0) * 100)), 1, 100);
    return encode(image, q);
}

ImageCodec::Bytes pngData(const Image& image) {
    return encode(image, 0);
}

std::optional<Size> decodedPixelSize(const std::uint8_t* bytes, std::size_t size) {
    if (!bytes || size == 0 || !startVips())
        return std::nullopt;
    try {
        auto image = admitted(vips::VImage::new_from_buffer(bytes, size, "", loadOptions()), double(size));
        if (!image)
            return std::nullopt;
        image->avg(); // reads every pixel, so damage past the header is found
        return Size{double(image->width()), double(image->height())};
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

// vips' thumbnail of a file (`file` set) or of encoded bytes, as JPEG at `quality`, or as PNG when
// `quality` is not given. A picture past PictureBounds gives nothing, as a damaged one does, from its header
// alone.
ImageCodec::Bytes thumbnailOf(const std::filesystem::path* file, const ImageCodec::Bytes* bytes, int maxWidth,
                              int maxHeight, bool square, std::optional<double> quality) {
    if (maxWidth < 1 || maxHeight < 1 || (bytes && bytes->empty()) || !startVips())
        return {};
    try {
        // thumbnail() applies the orientation tag and shrinks while it decodes; "down" never enlarges.
        // A square is always filled, as the library's thumbnails are. vips takes the options and frees them.
        const auto options = [&] {
            auto* options =
                vips::VImage::option()->set("height", maxHeight)->set("size", square ? VIPS_SIZE_BOTH : VIPS_SIZE_DOWN);
            return square ? options->set("crop", VIPS_INTERESTING_CENTRE) : options;
        };
        vips::VImage image;
        const double size = file ? fileSize(*file) : double(bytes->size());
        if (auto rows = file ? BmpRows::load(*file) : BmpRows::load(bytes->data(), bytes->size())) {
            if (!admitted(*rows, size))
                return {};
            image = rows->thumbnail_image(maxWidth, options());
        } else if (file) {
            const auto header = vips::VImage::new_from_file(file->string().c_str(), loadOptions());
            if (!admitted(header, size))
                return {};
            image = vips::VImage::thumbnail(file->string().c_str(), maxWidth, options());
        } else {
            VipsBlob* blob = vips_blob_copy(bytes->data(), bytes->size()); // a copy of its own, as above
            try {
                const auto header =
                    vips::VImage::new_from_source(vips::VSource::new_from_blob(blob), "", loadOptions());
                if (admitted(header, size))
                    image = vips::VImage::thumbnail_buffer(blob, maxWidth, options());
            } catch (...) {
                vips_area_unref(VIPS_AREA(blob));
                throw;
            }
            vips_area_unref(VIPS_AREA(blob));
            if (image.is_null())
                return {};
        }
        if (image.bands() == 4 || image.bands() == 2)
            image = image.flatten();
        void* buffer = nullptr;
        std::size_t length = 0;
        if (!quality) {
            image.write_to_buffer(".png", &buffer, &length);
            return takeBuffer(buffer, length);
        }
        const int q = std::clamp(static_cast<int>(std::lround(std::clamp(*quality, 0.0, 1.0) * 100)), 1, 100);
        image.write_to_buffer(".jpg", &buffer, &length, vips::VImage::option()->set("Q", q));
        return takeBuffer(buffer, length);
    } catch (const vips::VError&) {
        vips_error_clear();
        return {};
    }
}

ImageCodec::Bytes thumbnailOfFile(const std::filesystem::path& file, int maxWidth, int maxHeight, bool square,
                                  double quality) {
    return thumbnailOf(&file, nullptr, maxWidth, maxHeight, square, quality);
}

ImageCodec::Bytes thumbnailOfBytes(const ImageCodec::Bytes& bytes, int maxWidth, int maxHeight, bool square,
                                   double quality) {
    return thumbnailOf(nullptr, &bytes, maxWidth, maxHeight, square, quality);
}

ImageCodec::Bytes bitmapOfBytes(const ImageCodec::Bytes& bytes, int maxWidth, int maxHeight) {
    return thumbnailOf(nullptr, &bytes, maxWidth, maxHeight, false, std::nullopt);
}

ImageCodec::Bytes pngFromRgb(const std::uint8_t* rgb, int width, int height, int stride) {
    if (!rgb || width < 1 || height < 1 || stride < width * 3 || !startVips())
        return {};
    std::vector<std::uint8_t> packed(std::size_t(width) * 3 * std::size_t(height));
    for (int y = 0; y < height; ++y)
        std::copy_n(rgb + std::size_t(y) * std::size_t(stride), std::size_t(width) * 3,
                    packed.begin() + std::ptrdiff_t(std::size_t(y) * std::size_t(width) * 3));
    try {
        VipsImage* copy =
            vips_image_new_from_memory_copy(packed.data(), packed.size(), width, height, 3, VIPS_FORMAT_UCHAR);
        if (!copy)
            throw vips::VError();
        vips::VImage image(copy); // takes the reference
        void* buffer = nullptr;
        std::size_t length = 0;
        image.write_to_buffer(".png", &buffer, &length);
        return takeBuffer(buffer, length);
    } catch (const vips::VError&) {
        vips_error_clear();
        return {};
    }
}

} // namespace

} // namespace platform

extern "C" const platform::ImageCodecModule* hqImageCodecModule() {
    static const platform::ImageCodecModule module{
        platform::jpegData,         platform::pngData,    platform::decodedPixelSize, platform::thumbnailOfFile,
        platform::thumbnailOfBytes, platform::pngFromRgb, platform::bitmapOfBytes};
    return &module;
}
