#include "platform/media/ImageCodec.h"

#include "platform/core/SharedLibrary.h"
#include "platform/media/ImageCodecModule.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    return module().jpegData(image, file.fd(), quality);
}

ImageCodec::Bytes ImageCodec::pngData(const Image& image) {
    const OpenedFile file(fileOf(image));
    if (file.fd() >= 0)
        opened(image.path());
    return module().pngData(image, file.fd());
}

std::optional<Size> ImageCodec::decodedPixelSize(const std::uint8_t* bytes, std::size_t size) {
    return module().decodedPixelSize(bytes, size);
}

ImageCodec::Bytes ImageCodec::thumbnailData(const std::filesystem::path& file, int maxWidth, int maxHeight, bool square,
                                            double quality) {
    const OpenedFile opened(file);
    if (opened.fd() < 0)
        return {};
    ImageCodec::opened(file);
    return module().thumbnailOfFile(opened.fd(), maxWidth, maxHeight, square, quality);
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
