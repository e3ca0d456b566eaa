#include "platform/media/PngDataExtent.h"

#include "platform/media/PictureBounds.h"

#include <fmt/format.h>
#include <zlib.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);

std::uint32_t bigEndian(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

bool readExactly(const PngDataExtent::Read& read, std::uint8_t* buffer, std::size_t size) {
    while (size > 0) {
        const std::size_t got = read(buffer, size);
        if (got == 0)
            return false;
        buffer += got;
        size -= got;
    }
    return true;
}

// Inflates the concatenated IDAT data, fed a piece at a time, into a scratch buffer, counting what comes out.
class Inflater {
public:
    explicit Inflater(double limit) : limit_(limit) { ok_ = inflateInit(&stream_) == Z_OK; }
    ~Inflater() {
        if (ok_)
            inflateEnd(&stream_);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // False once more has come out than the limit; the stream's end or a damaged stream stop it quietly.
    bool feed(std::uint8_t* data, std::size_t size) {
        stream_.next_in = data;
        stream_.avail_in = static_cast<uInt>(size);
        while (ok_ && !ended_ && stream_.avail_in > 0) {
            stream_.next_out = scratch_.data();
            stream_.avail_out = static_cast<uInt>(scratch_.size());
            const int result = inflate(&stream_, Z_NO_FLUSH);
            if (double(stream_.total_out) > limit_)
                return false;
            if (result == Z_STREAM_END)
                ended_ = true;
            else if (result != Z_OK)
                ok_ = false; // damaged: the decoder finds it and says so
        }
        return true;
    }
    bool done() const { return !ok_ || ended_; }

private:
    double limit_;
    z_stream stream_{};
    bool ok_ = false;
    bool ended_ = false;
    std::array<std::uint8_t, 64 * 1024> scratch_{};
};

} // namespace

double PngDataExtent::declaredBytes(double width, double height, int bitDepth, int colourType, bool interlaced) {
    int channels = 0;
    switch (colourType) {
    case 0:
        channels = 1;
        break; // grey
    case 2:
        channels = 3;
        break; // RGB
    case 3:
        channels = 1;
        break; // palette
    case 4:
        channels = 2;
        break; // grey and alpha
    case 6:
        channels = 4;
        break; // RGBA
    default:
        return -1;
    }
    if (bitDepth != 1 && bitDepth != 2 && bitDepth != 4 && bitDepth != 8 && bitDepth != 16)
        return -1;
    const double bits = double(bitDepth) * channels;
    const auto rows = [&](double w, double h) { return w > 0 && h > 0 ? h * (1 + std::ceil(w * bits / 8)) : 0.0; };
    if (!interlaced)
        return rows(width, height);
    // Adam7: the passes' first column and row, and their steps.
    constexpr int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    double total = 0;
    for (const auto& p : passes)
        total += rows(std::ceil((width - p[0]) / p[2]), std::ceil((height - p[1]) / p[3]));
    return total;
}

bool PngDataExtent::withinHeader(const Read& read) {
    std::uint8_t start[8 + 8 + 13];
    if (!readExactly(read, start, sizeof start) || std::memcmp(start, kSignature.data(), 8) != 0 ||
        std::memcmp(start + 12, "IHDR", 4) != 0)
        return true;
    const std::uint8_t* header = start + 16;
    const double width = bigEndian(header), height = bigEndian(header + 4);
    if (width * height > PictureBounds::kMaxPixels)
        return false;
    const double declared = declaredBytes(width, height, header[8], header[9], header[12] == 1);
    if (declared < 0)
        return true;
    std::uint8_t crc[4];
    if (!readExactly(read, crc, 4))
        return true;
    Inflater inflater(declared);
    std::vector<std::uint8_t> data(64 * 1024);
    bool seenData = false;
    for (;;) {
        std::uint8_t chunk[8];
        if (!readExactly(read, chunk, 8))
            return true;
        const bool imageData = std::memcmp(chunk + 4, "IDAT", 4) == 0;
        if (seenData && !imageData)
            return true; // the image data ended where the file says
        seenData = seenData || imageData;
        // The chunk's data and its CRC, a piece at a time.
        for (std::size_t left = std::size_t(bigEndian(chunk)) + 4; left > 0;) {
            const std::size_t piece = std::min(left, data.size());
            if (!readExactly(read, data.data(), piece))
                return true;
            const std::size_t payload = left > 4 ? std::min(piece, left - 4) : 0;
            if (imageData && payload > 0 && !inflater.feed(data.data(), payload))
                return false;
            left -= piece;
        }
        if (imageData && inflater.done())
            return true;
    }
}

bool PngDataExtent::withinHeader(const std::filesystem::path& file) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!in)
        return true; // the decoder says why it cannot read it
    // A picker asks for the same photo's thumbnail, full-screen picture and scaled copy, each a decode: the
    // verdict on a file is kept while the file stays as it was (its device, inode, size and change time), so
    // a large PNG is inflated here once rather than before every decode.
    struct stat status {};
    std::string key;
    if (::fstat(::fileno(in.get()), &status) == 0)
        key = fmt::format("{}:{}:{}:{}.{}", status.st_dev, status.st_ino, status.st_size, status.st_ctim.tv_sec,
                          status.st_ctim.tv_nsec);
    static std::mutex mutex;
    static std::map<std::string, bool> verdicts;
    if (!key.empty()) {
        std::lock_guard lock(mutex);
        if (const auto found = verdicts.find(key); found != verdicts.end())
            return found->second;
    }
    const bool within =
        withinHeader([&](std::uint8_t* buffer, std::size_t size) { return std::fread(buffer, 1, size, in.get()); });
    if (!key.empty()) {
        std::lock_guard lock(mutex);
        if (verdicts.size() >= 256) // an album screen's worth: then they start again
            verdicts.clear();
        verdicts.emplace(std::move(key), within);
    }
    return within;
}

bool PngDataExtent::withinHeader(const std::uint8_t* bytes, std::size_t size) {
    std::size_t at = 0;
    return withinHeader([&](std::uint8_t* buffer, std::size_t wanted) {
        const std::size_t n = std::min(wanted, size - at);
        if (n > 0)
            std::memcpy(buffer, bytes + at, n);
        at += n;
        return n;
    });
}

} // namespace platform
