// The pixel work of platform::ImageCodec, built as a shared module of its own (the only code linked with
// libvips) that ImageCodec.cpp opens on the first picture it encodes or decodes.
#include "platform/media/ImageCodecModule.h"

#include "platform/media/BmpRows.h"
#include "platform/media/PictureBounds.h"
#include "platform/media/PngRows.h"

#include <vips/vips8>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <functional>
#include <mutex>
#include <string>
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

// Where a picture is read from: an open file, or bytes.
struct Input {
    int fd = -1;
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;

    static Input file(int fd) {
        struct stat status {};
        return {fd, nullptr, ::fstat(fd, &status) == 0 ? std::size_t(status.st_size) : 0};
    }
    static Input data(const std::uint8_t* bytes, std::size_t size) { return {-1, bytes, size}; }

    // Up to `wanted` bytes from `at`; 0 at the end.
    std::size_t read(std::uint64_t at, std::uint8_t* buffer, std::size_t wanted) const {
        if (fd < 0) {
            const std::size_t n = at < size ? std::min(wanted, std::size_t(size - at)) : 0;
            std::copy_n(bytes + at, n, buffer);
            return n;
        }
        ssize_t got = 0;
        do
            got = ::pread(fd, buffer, wanted, off_t(at));
        while (got < 0 && errno == EINTR);
        return got > 0 ? std::size_t(got) : 0;
    }
};

// The bytes of a JPEG's scans (their entropy-coded data, restart markers included): what can hold its
// picture, which the segments around them (comments, APPn) cannot.
double jpegScanBytes(const Input& input) {
    std::vector<std::uint8_t> buffer(64 * 1024);
    std::uint64_t at = 0, start = 0;
    std::size_t filled = 0;
    const auto byte = [&]() -> int {
        if (at - start >= filled) {
            start = at;
            filled = input.read(at, buffer.data(), buffer.size());
            if (filled == 0)
                return -1;
        }
        return buffer[std::size_t(at++ - start)];
    };
    double scans = 0;
    bool inScan = false;
    for (int b = byte(); b >= 0;) {
        if (b != 0xFF) {
            scans += inScan ? 1 : 0;
            b = byte();
            continue;
        }
        int marker = byte();
        while (marker == 0xFF)
            marker = byte();
        if (marker < 0 || marker == 0xD9)
            break;
        if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0xD8 || marker == 0x01) {
            scans += inScan ? 2 : 0; // a stuffed 0xFF, a restart marker
            b = byte();
            continue;
        }
        // A segment: its length, then (after SOS) the scan's data.
        const int high = byte(), low = byte();
        if (low < 0)
            break;
        const int length = high << 8 | low;
        at += std::uint64_t(std::max(length, 2) - 2);
        inScan = marker == 0xDA;
        b = byte();
    }
    return scans;
}

// What the picture's header tells PictureBounds, from the header vips read of `input`.
PictureBounds::Header headerOf(const vips::VImage& image, const Input& input) {
    PictureBounds::Header header;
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
    // Only the least-size rule reads it, and only for the forms a decoder holds whole.
    header.dataBytes = header.format == Format::Jpeg && header.progressive ? jpegScanBytes(input) : double(input.size);
    return header;
}

// A picture as its loader gives it, and the source libvips' own loader read it from (none for BmpRows and
// PngRows): vips' thumbnail of that source shrinks a JPEG while decoding it. For a PNG, `readRest` reads
// what no row asked for has (PngRows).
struct Loaded {
    vips::VImage image;
    std::optional<vips::VSource> source;
    std::function<bool()> readRest;
};

// The picture in `input` when its header is within PictureBounds; else nothing, before a pixel is decoded.
std::optional<Loaded> load(const Input& input) {
    const auto admitted = [&](Loaded loaded) -> std::optional<Loaded> {
        if (!PictureBounds::admits(headerOf(loaded.image, input)))
            return std::nullopt;
        return loaded;
    };
    const bool file = input.fd >= 0;
    // BmpRows reads by name: the name of this open file, which stays this file whatever is renamed over it.
    if (auto rows =
            file ? BmpRows::load("/proc/self/fd/" + std::to_string(input.fd)) : BmpRows::load(input.bytes, input.size))
        return admitted({*rows, std::nullopt, nullptr});
    if (auto png = file ? PngRows::load(input.fd) : PngRows::load(input.bytes, input.size))
        return admitted({png->image, std::nullopt, png->readRest});
    if (file) {
        auto source = vips::VSource::new_from_descriptor(input.fd);
        return admitted({vips::VImage::new_from_source(source, "", loadOptions()), source, nullptr});
    }
    // libvips reads the bytes on its worker threads: it reads a copy of its own, which it frees, so that
    // nothing it does on those threads touches a buffer the caller frees after the call.
    VipsBlob* blob = vips_blob_copy(input.bytes, input.size);
    auto source = vips::VSource::new_from_blob(blob);
    vips_area_unref(VIPS_AREA(blob));
    return admitted({vips::VImage::new_from_source(source, "", loadOptions()), source, nullptr});
}

std::optional<vips::VImage> pixelsOf(const Image& image, int fd) {
    if (auto data = image.data(); data && !data->empty()) {
        auto loaded = load(Input::data(data->data(), data->size()));
        return loaded ? std::optional(loaded->image) : std::nullopt;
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
    if (fd >= 0) {
        auto loaded = load(Input::file(fd));
        return loaded ? std::optional(loaded->image) : std::nullopt;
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
ImageCodec::Bytes encode(const Image& image, int fd, int quality) {
    if (!startVips())
        return {};
    try {
        auto source = pixelsOf(image, fd);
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

ImageCodec::Bytes jpegData(const Image& image, int fd, double quality) {
    if (!(quality >= 0)) // NaN too
        quality = 0;
    const int q = std::clamp(static_cast<int>(std::lround(std::min(quality, 1.0) * 100)), 1, 100);
    return encode(image, fd, q);
}

ImageCodec::Bytes pngData(const Image& image, int fd) {
    return encode(image, fd, 0);
}

std::optional<Size> decodedPixelSize(const std::uint8_t* bytes, std::size_t size) {
    if (!bytes || size == 0 || !startVips())
        return std::nullopt;
    try {
        auto loaded = load(Input::data(bytes, size));
        if (!loaded)
            return std::nullopt;
        loaded->image.avg(); // reads every pixel, so damage past the header is found
        return Size{double(loaded->image.width()), double(loaded->image.height())};
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

// The part of `image` that filling width x height shows, cut out and scaled to that size, when the fill
// scales the picture up; nothing when it scales it down. Cut before it is scaled, a picture costs what the
// size asked for does, whatever its shape: scaled first, a 65500x1 picture would be 9.8 million pixels a row
// before the middle was cut out of it.
std::optional<vips::VImage> filledByEnlarging(const Loaded& loaded, int width, int height) {
    const vips::VImage& image = loaded.image;
    int orientation = 1;
    if (vips_image_get_typeof(image.get_image(), VIPS_META_ORIENTATION) &&
        vips_image_get_int(image.get_image(), VIPS_META_ORIENTATION, &orientation) != 0)
        orientation = 1;
    const bool turned = orientation >= 5 && orientation <= 8; // shown a quarter turn round
    const double shownWidth = turned ? image.height() : image.width();
    const double shownHeight = turned ? image.width() : image.height();
    const double scale = std::max(width / shownWidth, height / shownHeight);
    if (scale <= 1)
        return std::nullopt;
    const int cutWidth = std::clamp(int(std::lround(width / scale)), 1, int(shownWidth));
    const int cutHeight = std::clamp(int(std::lround(height / scale)), 1, int(shownHeight));
    // The middle stays the middle whichever way the picture is turned or flipped.
    const int w = turned ? cutHeight : cutWidth, h = turned ? cutWidth : cutHeight;
    const auto middle =
        image.extract_area((image.width() - w) / 2, (image.height() - h) / 2, w, h).copy_memory().autorot();
    // A PNG's rows below the middle are read too (few: a side is shorter than the thumbnail's), so that one
    // damaged there, or whose data runs on past its rows, is refused as it is when shown whole.
    if (loaded.readRest && !loaded.readRest())
        throw vips::VError("png: damaged or cut-short image data, or data past its rows");
    return middle.thumbnail_image(width, vips::VImage::option()->set("height", height)->set("size", VIPS_SIZE_FORCE));
}

// vips' thumbnail of `input` as JPEG at `quality`, or as PNG when `quality` is not given. A picture past
// PictureBounds gives nothing, as a damaged one does, from its header alone.
ImageCodec::Bytes thumbnailOf(const Input& input, int maxWidth, int maxHeight, bool square,
                              std::optional<double> quality) {
    if (maxWidth < 1 || maxHeight < 1 || (input.fd < 0 && input.size == 0) || !startVips())
        return {};
    try {
        auto loaded = load(input);
        if (!loaded)
            return {};
        // A square is always filled, as the library's thumbnails are.
        vips::VImage image;
        if (auto filled = square ? filledByEnlarging(*loaded, maxWidth, maxHeight) : std::nullopt)
            image = *filled;
        else {
            // thumbnail() applies the orientation tag and, from libvips' own loader, shrinks while it decodes;
            // "down" never enlarges. vips takes the options and frees them.
            auto* options =
                vips::VImage::option()->set("height", maxHeight)->set("size", square ? VIPS_SIZE_BOTH : VIPS_SIZE_DOWN);
            if (square)
                options->set("crop", VIPS_INTERESTING_CENTRE);
            if (loaded->source) {
                loaded->image = vips::VImage(); // its loader is done with the source
                image = vips::VImage::thumbnail_source(*loaded->source, maxWidth, options);
            } else {
                image = loaded->image.thumbnail_image(maxWidth, options);
            }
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

ImageCodec::Bytes thumbnailOfFile(int fd, int maxWidth, int maxHeight, bool square, double quality) {
    return thumbnailOf(Input::file(fd), maxWidth, maxHeight, square, quality);
}

ImageCodec::Bytes thumbnailOfBytes(const ImageCodec::Bytes& bytes, int maxWidth, int maxHeight, bool square,
                                   double quality) {
    return thumbnailOf(Input::data(bytes.data(), bytes.size()), maxWidth, maxHeight, square, quality);
}

ImageCodec::Bytes bitmapOfBytes(const ImageCodec::Bytes& bytes, int maxWidth, int maxHeight) {
    return thumbnailOf(Input::data(bytes.data(), bytes.size()), maxWidth, maxHeight, false, std::nullopt);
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
