#include "platform/media/ImageCodec.h"

#include "platform/core/SharedLibrary.h"
#include "platform/media/ImageCodecModule.h"
#include "platform/media/PictureBounds.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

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

// A picture's file, opened once for the whole decode: it is read through this descriptor alone, so a file
// put in its place by name meanwhile is never read. Opened without waiting (a FIFO in place of a photo would
// hold the open for ever) and only when it is a regular file.
class OpenedFile {
public:
    explicit OpenedFile(const std::filesystem::path& file) {
        if (file.empty())
            return;
        fd_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat status {};
        if (fd_ >= 0 && (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode))) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~OpenedFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

// Whether the bytes start a PNG whose header says more pixels than PictureBounds lets any picture have (a
// decompression bomb). The module refuses it too; judged here, refusing it does not cost loading libvips.
bool pngPastPixelBound(const std::uint8_t* start, std::size_t size) {
    constexpr std::uint8_t kStart[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    if (!start || size < 24 || std::memcmp(start, kStart, sizeof kStart) != 0)
        return false;
    const auto bigEndian = [](const std::uint8_t* p) {
        return double(std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3]);
    };
    return bigEndian(start + 16) * bigEndian(start + 20) > PictureBounds::kMaxPixels;
}

bool pngPastPixelBound(int fd) {
    std::uint8_t start[24];
    return fd >= 0 && ::pread(fd, start, sizeof start, 0) == ssize_t(sizeof start) &&
           pngPastPixelBound(start, sizeof start);
}

bool pngPastPixelBound(const Image& image, int fd) {
    const auto data = image.data();
    return data && !data->empty() ? pngPastPixelBound(data->data(), data->size()) : pngPastPixelBound(fd);
}

// The file of a picture that is read from it (one with no bytes of its own).
std::filesystem::path fileOf(const Image& image) {
    const auto data = image.data();
    return data && !data->empty() ? std::filesystem::path() : image.path();
}

} // namespace

void ImageCodec::opened(const std::filesystem::path& file) {
    if (openedForTest_)
        openedForTest_(file);
}

ImageCodec::Bytes ImageCodec::jpegData(const Image& image, double quality) {
    const OpenedFile file(fileOf(image));
    if (file.fd() >= 0)
        opened(image.path());
    return pngPastPixelBound(image, file.fd()) ? Bytes{} : module().jpegData(image, file.fd(), quality);
}

ImageCodec::Bytes ImageCodec::pngData(const Image& image) {
    const OpenedFile file(fileOf(image));
    if (file.fd() >= 0)
        opened(image.path());
    return pngPastPixelBound(image, file.fd()) ? Bytes{} : module().pngData(image, file.fd());
}

std::optional<Size> ImageCodec::decodedPixelSize(const std::uint8_t* bytes, std::size_t size) {
    if (pngPastPixelBound(bytes, size))
        return std::nullopt;
    return module().decodedPixelSize(bytes, size);
}

ImageCodec::Bytes ImageCodec::thumbnailData(const std::filesystem::path& file, int maxWidth, int maxHeight, bool square,
                                            double quality) {
    const OpenedFile opened(file);
    if (opened.fd() < 0)
        return {};
    ImageCodec::opened(file);
    if (pngPastPixelBound(opened.fd()))
        return {};
    return module().thumbnailOfFile(opened.fd(), maxWidth, maxHeight, square, quality);
}

ImageCodec::Bytes ImageCodec::thumbnailData(const Bytes& bytes, int maxWidth, int maxHeight, bool square,
                                            double quality) {
    if (pngPastPixelBound(bytes.data(), bytes.size()))
        return {};
    return module().thumbnailOfBytes(bytes, maxWidth, maxHeight, square, quality);
}

ImageCodec::Bytes ImageCodec::bitmapData(const Bytes& bytes, int maxWidth, int maxHeight) {
    if (pngPastPixelBound(bytes.data(), bytes.size()))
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
