#include "tests/support/TestPhotos.h"

#include "platform/media/ImageCodec.h"
#include "platform/ui/Image.h"

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <mutex>
#include <utility>

namespace {

void putBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(value >> shift));
}

void writeChunk(std::ofstream& out, const char* type, const std::string& data) {
    std::string chunk;
    putBigEndian(chunk, static_cast<std::uint32_t>(data.size()));
    chunk.append(type, 4);
    chunk += data;
    const auto* typed = reinterpret_cast<const Bytef*>(chunk.data() + 4);
    putBigEndian(chunk, static_cast<std::uint32_t>(crc32(0, typed, static_cast<uInt>(4 + data.size()))));
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
}

} // namespace

void writeBluePhoto(const std::filesystem::path& path, platform::Size size) {
    static std::mutex mutex;
    static std::map<std::pair<double, double>, platform::ImageCodec::Bytes> encoded;
    std::lock_guard lock(mutex);
    auto [it, added] = encoded.try_emplace({size.width, size.height});
    if (added)
        it->second = platform::ImageCodec::jpegData(*platform::Image::fromColor(platform::Color::blue(), size), 0.9);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(it->second.data()), std::streamsize(it->second.size()));
}

void writePngBomb(const std::filesystem::path& path, int side) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    putBigEndian(header, static_cast<std::uint32_t>(side));
    putBigEndian(header, static_cast<std::uint32_t>(side));
    header += std::string{1, 0, 0, 0, 0}; // 1 bit of grey, deflate, adaptive filters, no interlace
    writeChunk(out, "IHDR", header);
    // Each row: its filter byte (none) and its bits, all zero.
    const std::string row(1 + (static_cast<std::size_t>(side) + 7) / 8, '\0');
    z_stream stream{};
    deflateInit(&stream, 1);
    std::string compressed, piece(1 << 16, '\0');
    for (int y = 0; y <= side; ++y) {
        const bool last = y == side;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(piece.data());
            stream.avail_out = static_cast<uInt>(piece.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(piece.data(), piece.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    writeChunk(out, "IDAT", compressed);
    writeChunk(out, "IEND", {});
}

std::vector<int> quantisationSteps(const std::string& jpeg) {
    std::vector<int> steps;
    for (std::size_t i = 2; i + 4 <= jpeg.size();) {
        if (std::uint8_t(jpeg[i]) != 0xFF)
            break;
        const int marker = std::uint8_t(jpeg[i + 1]);
        const std::size_t length = std::size_t(std::uint8_t(jpeg[i + 2])) << 8 | std::uint8_t(jpeg[i + 3]);
        if (marker == 0xDA) // the picture data follows
            break;
        if (marker == 0xDB)
            for (std::size_t t = i + 4; t + 65 <= i + 2 + length && t + 65 <= jpeg.size(); t += 65)
                for (std::size_t k = 1; k <= 64; ++k)
                    steps.push_back(std::uint8_t(jpeg[t + k]));
        i += 2 + length;
    }
    return steps;
}
