// Built into the image codec module with ImageCodecModule.cpp (it needs libvips).
#include "platform/media/PngRows.h"

#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// libvips' own EXIF reader (exported, not in its public headers): sets "orientation" and the exif-* fields
// from the EXIF blob, as its PNG and JPEG loaders do.
extern "C" int vips__exif_parse(VipsImage* image);

namespace platform {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Chunks read whole are bounded so that a damaged length cannot make the reader allocate gigabytes.
constexpr std::uint32_t kMaxReadChunk = 16 * 1024 * 1024;

std::uint32_t bigEndian(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

std::uint32_t typeOf(const char* name) {
    return bigEndian(reinterpret_cast<const std::uint8_t*>(name));
}

// The file, or the caller's bytes, read at any offset.
struct Source {
    int fd = -1;
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;

    ~Source() {
        if (fd >= 0)
            ::close(fd);
    }
    bool read(std::uint64_t at, void* buffer, std::size_t length) const {
        auto* out = static_cast<std::uint8_t*>(buffer);
        if (fd < 0) {
            if (at > size || length > size - at)
                return false;
            std::memcpy(out, bytes + at, length);
            return true;
        }
        while (length > 0) {
            const ssize_t got = ::pread(fd, out, length, off_t(at));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            out += got, at += std::uint64_t(got), length -= std::size_t(got);
        }
        return true;
    }
};

// Adam7: each pass's first column and row, and its steps.
constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

int passExtent(int size, int first, int step) {
    return size > first ? (size - first + step - 1) / step : 0;
}

struct Png {
    Source source;
    int width = 0;
    int height = 0;
    int depth = 8;
    int colour = 0;
    bool interlaced = false;
    std::array<std::uint8_t, 256 * 3> palette{};
    std::array<std::uint8_t, 256> paletteAlpha{};
    int paletteSize = 0;
    int paletteAlphas = 0;
    bool hasKey = false;
    std::uint16_t key[3] = {};
    std::vector<std::uint8_t> icc;
    std::vector<std::uint8_t> exif;
    std::vector<std::pair<std::string, std::string>> texts; // key, text: tEXt, zTXt and iTXt in file order
    double pixelsPerMetre = 0;

    // The image data: where the next IDAT chunk starts, and what is left of the one being read.
    std::uint64_t nextChunk = 0;
    std::uint64_t dataAt = 0;
    std::uint32_t dataLeft = 0;
    std::uint32_t crc = 0;
    bool inChunk = false;
    bool dataEnded = false;
    std::vector<std::uint8_t> input = std::vector<std::uint8_t>(64 * 1024);
    z_stream stream{};
    bool streamOpen = false;
    bool streamEnded = false;

    // Decoding.
    int nextRow = 0;
    std::vector<std::uint8_t> row, previous; // a filter byte and the packed samples
    std::vector<std::uint8_t> whole;         // an interlaced picture, decoded

    ~Png() {
        if (streamOpen)
            inflateEnd(&stream);
    }

    int channels() const { return colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1; }
    int bands() const {
        if (colour == 3)
            return paletteAlphas > 0 ? 4 : 3;
        return channels() + (hasKey ? 1 : 0);
    }
    int sampleBytes() const { return depth == 16 ? 2 : 1; }
    std::size_t pixelBytes() const { return std::size_t(bands()) * std::size_t(sampleBytes()); }
    std::size_t rowBytes(int pixels) const {
        return (std::size_t(pixels) * std::size_t(channels()) * std::size_t(depth) + 7) / 8;
    }
    // Bytes between a byte and the one its filter predicts from (at least one).
    std::size_t filterStep() const {
        return std::max<std::size_t>(1, std::size_t(channels()) * std::size_t(depth) / 8);
    }

    // Up to `size` bytes of the image data; 0 when the IDAT chunks have ended. False when they are damaged.
    bool readData(std::uint8_t* buffer, std::size_t size, std::size_t& got) {
        got = 0;
        while (!dataEnded && dataLeft == 0) {
            std::uint8_t header[8];
            if (inChunk) {
                std::uint8_t stored[4];
                if (!source.read(dataAt, stored, 4) || bigEndian(stored) != crc)
                    return false;
                inChunk = false;
            }
            if (!source.read(nextChunk, header, 8))
                return false;
            if (bigEndian(header + 4) != typeOf("IDAT")) {
                dataEnded = true;
                break;
            }
            dataLeft = bigEndian(header);
            if (dataLeft > 0x7fffffffu)
                return false;
            dataAt = nextChunk + 8;
            nextChunk = dataAt + dataLeft + 4;
            crc = std::uint32_t(crc32(0, header + 4, 4));
            inChunk = true;
        }
        if (dataEnded)
            return true;
        got = std::min<std::size_t>(size, dataLeft);
        if (!source.read(dataAt, buffer, got))
            return false;
        crc = std::uint32_t(crc32(crc, buffer, uInt(got)));
        dataAt += got;
        dataLeft -= std::uint32_t(got);
        return true;
    }

    // Inflates the data into `out` until it holds `size` bytes, or (with `out` null) until the stream ends or
    // `size` bytes more have come out. Returns the bytes that came out; -1 for damaged data.
    long inflateInto(std::uint8_t* out, std::size_t size) {
        std::array<std::uint8_t, 4096> scratch{};
        std::size_t produced = 0;
        while (produced < size && !streamEnded) {
            if (stream.avail_in == 0) {
                std::size_t got = 0;
                if (!readData(input.data(), input.size(), got))
                    return -1;
                if (got == 0)
                    break;
                stream.next_in = input.data();
                stream.avail_in = uInt(got);
            }
            const std::size_t room = out ? size - produced : std::min(scratch.size(), size - produced);
            stream.next_out = out ? out + produced : scratch.data();
            stream.avail_out = uInt(room);
            const int result = inflate(&stream, Z_NO_FLUSH);
            produced += room - stream.avail_out;
            if (result == Z_STREAM_END)
                streamEnded = true;
            else if (result != Z_OK && result != Z_BUF_ERROR)
                return -1;
        }
        return long(produced);
    }

    void unfilter(std::size_t length) {
        const std::size_t step = filterStep();
        std::uint8_t* x = row.data() + 1;
        const std::uint8_t* up = previous.data() + 1;
        switch (row[0]) {
        case 0:
            break;
        case 1:
            for (std::size_t i = step; i < length; ++i)
                x[i] = std::uint8_t(x[i] + x[i - step]);
            break;
        case 2:
            for (std::size_t i = 0; i < length; ++i)
                x[i] = std::uint8_t(x[i] + up[i]);
            break;
        case 3:
            for (std::size_t i = 0; i < std::min(step, length); ++i)
                x[i] = std::uint8_t(x[i] + up[i] / 2);
            for (std::size_t i = step; i < length; ++i)
                x[i] = std::uint8_t(x[i] + (x[i - step] + up[i]) / 2);
            break;
        case 4:
            for (std::size_t i = 0; i < std::min(step, length); ++i)
                x[i] = std::uint8_t(x[i] + up[i]); // with nothing to the left, Paeth predicts from above
            for (std::size_t i = step; i < length; ++i) {
                const int a = x[i - step], b = up[i], c = up[i - step];
                const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
                x[i] = std::uint8_t(x[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
            }
            break;
        default:
            throw std::runtime_error("unknown filter");
        }
    }

    // The next row of `pixels` pixels (of the picture, or of a pass), unfiltered, in `row`.
    bool readRow(int pixels, bool first) {
        const std::size_t length = rowBytes(pixels);
        if (first)
            std::fill(previous.begin(), previous.begin() + long(length) + 1, 0);
        else
            std::swap(row, previous);
        if (inflateInto(row.data(), length + 1) != long(length + 1))
            return false;
        try {
            unfilter(length);
        } catch (const std::runtime_error&) {
            return false;
        }
        return true;
    }

    // After the last row: the data may run on by the slack, and no further.
    bool dataEndsInTime() {
        const std::size_t slack = std::max(PngRows::kSlackBytes, rowBytes(width) + 1);
        const long more = inflateInto(nullptr, slack + 1);
        return more < 0 || std::size_t(more) <= slack; // damage past the rows is harmless: they were read
    }

    // Sample `i` of the packed row (depth below 8).
    unsigned packed(const std::uint8_t* raw, std::size_t i) const {
        const std::size_t bit = i * std::size_t(depth);
        return unsigned(raw[bit / 8] >> (8 - depth - int(bit % 8))) & ((1u << depth) - 1);
    }

    // `pixels` pixels of the unfiltered row `raw` in the image's bands, `stride` bytes apart in `out`.
    void convert(const std::uint8_t* raw, int pixels, std::uint8_t* out, std::size_t stride) const {
        const int n = channels();
        if (depth == 8 && colour != 3 && !hasKey && stride == std::size_t(n)) {
            std::memcpy(out, raw, std::size_t(pixels) * std::size_t(n)); // the rows are the pixels
            return;
        }
        for (int p = 0; p < pixels; ++p, out += stride) {
            if (colour == 3) {
                const unsigned index = depth == 8 ? raw[p] : packed(raw, std::size_t(p));
                std::memcpy(out, palette.data() + index * 3, 3);
                if (paletteAlphas > 0)
                    out[3] = int(index) < paletteAlphas ? paletteAlpha[index] : 255;
            } else if (depth == 16) {
                auto* samples = reinterpret_cast<std::uint16_t*>(out);
                bool keyed = hasKey;
                for (int c = 0; c < n; ++c) {
                    const std::uint8_t* s = raw + (std::size_t(p) * std::size_t(n) + std::size_t(c)) * 2;
                    samples[c] = std::uint16_t(s[0] << 8 | s[1]);
                    keyed = keyed && samples[c] == key[c];
                }
                if (hasKey)
                    samples[n] = keyed ? 0 : 65535;
            } else if (depth == 8) {
                bool keyed = hasKey;
                for (int c = 0; c < n; ++c) {
                    out[c] = raw[std::size_t(p) * std::size_t(n) + std::size_t(c)];
                    keyed = keyed && out[c] == key[c];
                }
                if (hasKey)
                    out[n] = keyed ? 0 : 255;
            } else { // grey of 1, 2 or 4 bits, scaled to 8
                const unsigned value = packed(raw, std::size_t(p));
                out[0] = std::uint8_t(value * 255 / ((1u << depth) - 1));
                if (hasKey)
                    out[1] = value == key[0] ? 0 : 255;
            }
        }
    }

    // Every pass of an interlaced picture into `whole`.
    bool readWhole() {
        const std::size_t pixel = pixelBytes();
        whole.assign(std::size_t(width) * std::size_t(height) * pixel, 0);
        const std::size_t stride = std::size_t(width) * pixel;
        for (const auto& pass : kPasses) {
            const int columns = passExtent(width, pass[0], pass[2]), rows = passExtent(height, pass[1], pass[3]);
            if (columns == 0)
                continue;
            for (int r = 0; r < rows; ++r) {
                if (!readRow(columns, r == 0))
                    return false;
                convert(row.data() + 1, columns,
                        whole.data() + std::size_t(pass[1] + r * pass[3]) * stride + std::size_t(pass[0]) * pixel,
                        std::size_t(pass[2]) * pixel);
            }
        }
        return dataEndsInTime();
    }

    // Row y, in the image's bands into `out`: rows are asked for top to bottom, or skipped over.
    bool rowInto(int y, std::uint8_t* out) {
        if (interlaced) {
            if (whole.empty() && !readWhole())
                return false;
            const std::size_t stride = std::size_t(width) * pixelBytes();
            std::memcpy(out, whole.data() + std::size_t(y) * stride, stride);
            return true;
        }
        if (y < nextRow)
            return false;               // read already: the rows come out once
        for (; nextRow <= y; ++nextRow) // rows skipped over are read and let go
            if (!readRow(width, nextRow == 0))
                return false;
        convert(row.data() + 1, width, out, pixelBytes());
        return nextRow < height || dataEndsInTime();
    }

    // The rows not asked for yet, let go, and the data after them.
    bool readRest() {
        if (interlaced)
            return !whole.empty() || readWhole();
        if (nextRow == height)
            return true; // the data after the rows was judged with the last row
        for (; nextRow < height; ++nextRow)
            if (!readRow(width, nextRow == 0))
                return false;
        return dataEndsInTime();
    }
};

int generate(VipsRegion* region, void*, void* a, void*, gboolean*) {
    auto& png = *static_cast<Png*>(a);
    const VipsRect& r = region->valid;
    const bool fullWidth = r.left == 0 && r.width == png.width;
    std::vector<std::uint8_t> line(fullWidth ? 0 : std::size_t(png.width) * png.pixelBytes());
    for (int y = r.top; y < r.top + r.height; ++y) {
        auto* out = reinterpret_cast<std::uint8_t*>(VIPS_REGION_ADDR(region, r.left, y));
        if (!png.rowInto(y, fullWidth ? out : line.data())) {
            vips_error("png", "damaged or cut-short image data, or data past its rows");
            return -1;
        }
        if (!fullWidth)
            std::memcpy(out, line.data() + std::size_t(r.left) * png.pixelBytes(),
                        std::size_t(r.width) * png.pixelBytes());
    }
    return 0;
}

void freePng(VipsImage*, Png* png) {
    delete png;
}

// The chunk at `at`: its type and, for the chunks this reader uses, its data (checked against its CRC).
struct Chunk {
    std::uint32_t type = 0;
    std::uint32_t length = 0;
    std::vector<std::uint8_t> data;
    bool whole = false; // the data was read and its CRC matched
};

bool kept(std::uint32_t type) {
    for (const char* name : {"IHDR", "PLTE", "tRNS", "iCCP", "eXIf", "pHYs", "tEXt", "zTXt", "iTXt"})
        if (type == typeOf(name))
            return true;
    return false;
}

bool readChunk(const Source& source, std::uint64_t at, Chunk& chunk) {
    std::uint8_t header[8];
    if (!source.read(at, header, 8))
        return false;
    chunk.length = bigEndian(header);
    chunk.type = bigEndian(header + 4);
    chunk.whole = false;
    if (chunk.length > 0x7fffffffu)
        return false;
    if (!kept(chunk.type) || chunk.length > kMaxReadChunk)
        return true;
    chunk.data.resize(chunk.length + 4);
    if (!source.read(at + 8, chunk.data.data(), chunk.data.size()))
        return false;
    const std::uint32_t crc = std::uint32_t(crc32(crc32(0, header + 4, 4), chunk.data.data(), uInt(chunk.length)));
    chunk.whole = bigEndian(chunk.data.data() + chunk.length) == crc;
    chunk.data.resize(chunk.length);
    return true;
}

// An ICC profile's or a text's zlib data, inflated; empty when damaged or over the chunk bound.
std::vector<std::uint8_t> inflated(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> out(64 * 1024);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return {};
    stream.next_in = const_cast<std::uint8_t*>(data);
    stream.avail_in = uInt(size);
    int result = Z_OK;
    while (result == Z_OK) {
        if (stream.total_out == out.size()) {
            if (out.size() >= kMaxReadChunk)
                break;
            out.resize(out.size() * 2);
        }
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = uInt(out.size() - stream.total_out);
        result = inflate(&stream, Z_NO_FLUSH);
    }
    out.resize(result == Z_STREAM_END ? stream.total_out : 0);
    inflateEnd(&stream);
    return out;
}

// A text chunk's key and text (inflated where it is compressed); nothing when it is damaged.
std::optional<std::pair<std::string, std::string>> textOf(std::uint32_t type, const std::vector<std::uint8_t>& data) {
    const auto begin = data.begin(), end = data.end();
    const auto keyEnd = std::find(begin, end, 0);
    if (keyEnd == end || keyEnd == begin)
        return std::nullopt;
    std::string key(begin, keyEnd);
    auto at = keyEnd + 1;
    bool compressed = type == typeOf("zTXt");
    if (type == typeOf("zTXt")) {
        if (at == end || *at++ != 0)
            return std::nullopt;
    } else if (type == typeOf("iTXt")) {
        if (end - at < 2)
            return std::nullopt;
        compressed = *at == 1;
        at += 2;
        for (int skip = 0; skip < 2; ++skip) { // the language and the translated key
            at = std::find(at, end, 0);
            if (at == end)
                return std::nullopt;
            ++at;
        }
    }
    if (!compressed)
        return std::pair(std::move(key), std::string(at, end));
    const auto text = inflated(&*at, std::size_t(end - at));
    if (text.empty() && at != end)
        return std::nullopt;
    return std::pair(std::move(key), std::string(text.begin(), text.end()));
}

[[noreturn]] void damaged(const char* why) {
    vips_error("png", "%s", why);
    throw vips::VError();
}

// The header and the chunks before the image data; false when the data is no PNG.
bool readHeader(Png& png) {
    std::uint8_t signature[8];
    if (!png.source.read(0, signature, 8) || std::memcmp(signature, kSignature, 8) != 0)
        return false;
    Chunk chunk;
    if (!readChunk(png.source, 8, chunk) || chunk.type != typeOf("IHDR") || chunk.length != 13 || !chunk.whole)
        damaged("damaged header");
    const std::uint8_t* h = chunk.data.data();
    const std::uint32_t width = bigEndian(h), height = bigEndian(h + 4);
    png.depth = h[8];
    png.colour = h[9];
    png.interlaced = h[12] == 1;
    const int d = png.depth;
    const bool valid = (png.colour == 0 && (d == 1 || d == 2 || d == 4 || d == 8 || d == 16)) ||
                       (png.colour == 3 && (d == 1 || d == 2 || d == 4 || d == 8)) ||
                       ((png.colour == 2 || png.colour == 4 || png.colour == 6) && (d == 8 || d == 16));
    if (!valid || width < 1 || height < 1 || width > VIPS_MAX_COORD || height > VIPS_MAX_COORD || h[10] != 0 ||
        h[11] != 0 || h[12] > 1)
        damaged("unsupported header");
    png.width = int(width);
    png.height = int(height);
    for (std::uint64_t at = 8 + 25;;) {
        if (!readChunk(png.source, at, chunk))
            damaged("cut short before its image data");
        const std::uint32_t type = chunk.type;
        if (type == typeOf("IDAT")) {
            png.nextChunk = at;
            break;
        }
        const bool critical = (type >> 29 & 1) == 0; // the first letter is upper case
        if (type == typeOf("IEND") || (critical && type != typeOf("PLTE")) || (critical && !chunk.whole))
            damaged("no image data, or a damaged or unknown critical chunk");
        const std::uint8_t* data = chunk.data.data();
        if (!chunk.whole) {
            // an ancillary chunk that does not match its CRC is left out, as other readers do
        } else if (type == typeOf("PLTE") && chunk.length % 3 == 0 && chunk.length <= 768) {
            std::copy_n(data, chunk.length, png.palette.begin());
            png.paletteSize = int(chunk.length / 3);
        } else if (type == typeOf("tRNS") && png.colour == 3) {
            png.paletteAlphas = int(std::min<std::uint32_t>(chunk.length, 256));
            std::copy_n(data, png.paletteAlphas, png.paletteAlpha.begin());
        } else if (type == typeOf("tRNS") && (png.colour == 0 || png.colour == 2) &&
                   chunk.length == std::uint32_t(png.colour == 0 ? 2 : 6)) {
            png.hasKey = true;
            for (std::uint32_t c = 0; c < chunk.length / 2; ++c)
                png.key[c] = std::uint16_t(data[2 * c] << 8 | data[2 * c + 1]);
        } else if (type == typeOf("iCCP")) {
            const auto* end =
                static_cast<const std::uint8_t*>(std::memchr(data, 0, std::min<std::size_t>(80, chunk.length)));
            if (end && std::size_t(end - data) + 2 <= chunk.length && end[1] == 0)
                png.icc = inflated(end + 2, chunk.length - std::size_t(end - data) - 2);
        } else if (type == typeOf("eXIf")) {
            png.exif = std::move(chunk.data);
        } else if (type == typeOf("pHYs") && chunk.length == 9 && data[8] == 1) {
            png.pixelsPerMetre = bigEndian(data);
        } else if (type == typeOf("tEXt") || type == typeOf("zTXt") || type == typeOf("iTXt")) {
            if (auto text = textOf(type, chunk.data))
                png.texts.push_back(std::move(*text));
        }
        at += 12 + std::uint64_t(chunk.length);
    }
    if (png.colour == 3 && png.paletteSize == 0)
        damaged("a palette picture without its palette");
    return true;
}

PngRows imageOf(std::unique_ptr<Png> png) {
    if (inflateInit(&png->stream) != Z_OK)
        damaged("zlib");
    png->streamOpen = true;
    // The chunks' CRCs guard the data; the stream's own checksum would cost a pass over every row, and
    // libvips' reader leaves it unchecked too.
    inflateValidate(&png->stream, 0);
    const std::size_t rowBytes = png->rowBytes(png->width) + 1;
    png->row.resize(rowBytes);
    png->previous.resize(rowBytes);
    const bool deep = png->depth == 16, grey = png->bands() <= 2;
    const double resolution = png->pixelsPerMetre > 0 ? png->pixelsPerMetre / 1000 : 1.0;
    VipsImage* out = vips_image_new();
    vips_image_init_fields(out, png->width, png->height, png->bands(), deep ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR,
                           VIPS_CODING_NONE,
                           grey ? (deep ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_B_W)
                                : (deep ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB),
                           resolution, resolution);
    // What the codec's bounds read from a picture's header, as libvips' PNG loader sets them.
    vips_image_set_string(out, VIPS_META_LOADER, "pngload");
    if (png->interlaced)
        vips_image_set_int(out, "interlaced", 1);
    if (png->colour == 3)
        vips_image_set_int(out, "palette-bit-depth", png->depth);
    if (!png->icc.empty())
        vips_image_set_blob_copy(out, VIPS_META_ICC_NAME, png->icc.data(), png->icc.size());
    for (std::size_t i = 0; i < png->texts.size(); ++i) {
        const auto& [key, text] = png->texts[i];
        if (key == "XML:com.adobe.xmp")
            vips_image_set_blob_copy(out, VIPS_META_XMP_NAME, text.data(), text.size());
        else
            vips_image_set_string(out, ("png-comment-" + std::to_string(i) + "-" + key).c_str(), text.c_str());
    }
    if (!png->exif.empty()) {
        vips_image_set_blob_copy(out, VIPS_META_EXIF_NAME, png->exif.data(), png->exif.size());
        vips__exif_parse(out);
        vips_error_clear(); // EXIF it cannot read is left as it is
    }
    if (vips_image_pipelinev(out, VIPS_DEMAND_STYLE_THINSTRIP, nullptr)) {
        g_object_unref(out);
        throw vips::VError();
    }
    Png* owned = png.release(); // freed with the image
    g_signal_connect(out, "postclose", G_CALLBACK(freePng), owned);
    if (vips_image_generate(out, nullptr, generate, nullptr, owned, nullptr)) {
        g_object_unref(out);
        throw vips::VError();
    }
    // The rows come out once, top to bottom: a strip of them is kept for readers that look back a little,
    // and the image is marked so that those which look back further (a large shrink) keep what they need.
    auto rows = vips::VImage(out).sequential(vips::VImage::option()->set("tile_height", 16));
    rows.set(VIPS_META_SEQUENTIAL, 1);
    return {rows, [owned] { return owned->readRest(); }};
}

} // namespace

std::optional<PngRows> PngRows::load(int fd) {
    auto png = std::make_unique<Png>();
    png->source.fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (png->source.fd < 0 || !readHeader(*png))
        return std::nullopt;
    return imageOf(std::move(png));
}

std::optional<PngRows> PngRows::load(const std::uint8_t* bytes, std::size_t size) {
    if (!bytes || size < 8 || std::memcmp(bytes, kSignature, 8) != 0)
        return std::nullopt;
    auto png = std::make_unique<Png>();
    png->source.bytes = bytes;
    png->source.size = size;
    if (!readHeader(*png))
        return std::nullopt;
    return imageOf(std::move(png));
}

} // namespace platform
