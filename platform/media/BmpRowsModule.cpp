// Built into the image codec module with ImageCodecModule.cpp (it needs libvips).
#include "platform/media/BmpRows.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace platform {

namespace {

std::uint32_t little32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Where the rows are and how to read them; freed with the image.
struct Rows {
    int fd = -1;                    // the file, or
    std::vector<std::uint8_t> data; // a copy of the bytes
    std::uint64_t offset = 0;
    std::uint64_t stride = 0;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 3;
    bool bottomUp = true;

    ~Rows() {
        if (fd >= 0)
            ::close(fd);
    }
    // Row y of the picture, top first, into `row` (stride bytes).
    bool read(int y, std::uint8_t* row) const {
        const std::uint64_t at = offset + std::uint64_t(bottomUp ? height - 1 - y : y) * stride;
        if (fd < 0) {
            std::memcpy(row, data.data() + at, stride);
            return true;
        }
        for (std::uint64_t done = 0; done < stride;) {
            const ssize_t got = ::pread(fd, row + done, stride - done, off_t(at + done));
            if (got <= 0)
                return false;
            done += std::uint64_t(got);
        }
        return true;
    }
};

int generate(VipsRegion* region, void*, void* a, void*, gboolean*) {
    const auto& rows = *static_cast<const Rows*>(a);
    const VipsRect& r = region->valid;
    std::vector<std::uint8_t> row(rows.stride);
    for (int y = r.top; y < r.top + r.height; ++y) {
        if (!rows.read(y, row.data())) {
            vips_error("bmp", "the rows end early");
            return -1;
        }
        auto* out = reinterpret_cast<std::uint8_t*>(VIPS_REGION_ADDR(region, r.left, y));
        const std::uint8_t* in = row.data() + std::size_t(r.left) * std::size_t(rows.bytesPerPixel);
        for (int x = 0; x < r.width; ++x, in += rows.bytesPerPixel, out += 3) {
            out[0] = in[2]; // stored blue, green, red
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    return 0;
}

void freeRows(VipsImage*, Rows* rows) {
    delete rows;
}

// The rows' layout from the headers, when they are plain rows that `size` bytes hold.
std::unique_ptr<Rows> layout(const std::uint8_t* header, std::uint64_t size) {
    if (header[0] != 'B' || header[1] != 'M' || little32(header + 14) < 40)
        return nullptr;
    const auto width = std::int32_t(little32(header + 18));
    const auto height = std::int32_t(little32(header + 22));
    const int planes = header[26] | header[27] << 8;
    const int bits = header[28] | header[29] << 8;
    if (planes != 1 || (bits != 24 && bits != 32) || little32(header + 30) != 0 || width < 1 || height == 0 ||
        width > VIPS_MAX_COORD || height == INT32_MIN || std::abs(height) > VIPS_MAX_COORD)
        return nullptr;
    auto rows = std::make_unique<Rows>();
    rows->offset = little32(header + 10);
    rows->width = width;
    rows->height = std::abs(height);
    rows->bottomUp = height > 0;
    rows->bytesPerPixel = bits / 8;
    rows->stride = (std::uint64_t(width) * std::uint64_t(bits) + 31) / 32 * 4;
    if (rows->offset < 54 || rows->offset + rows->stride * std::uint64_t(rows->height) > size)
        return nullptr; // cut short: ImageMagick says so
    return rows;
}

vips::VImage imageOf(std::unique_ptr<Rows> rows) {
    VipsImage* out = vips_image_new();
    vips_image_init_fields(out, rows->width, rows->height, 3, VIPS_FORMAT_UCHAR, VIPS_CODING_NONE,
                           VIPS_INTERPRETATION_sRGB, 1.0, 1.0);
    vips_image_set_string(out, VIPS_META_LOADER, "bmprows");
    if (vips_image_pipelinev(out, VIPS_DEMAND_STYLE_THINSTRIP, nullptr)) {
        g_object_unref(out);
        throw vips::VError();
    }
    Rows* owned = rows.release();
    g_signal_connect(out, "postclose", G_CALLBACK(freeRows), owned);
    if (vips_image_generate(out, nullptr, generate, nullptr, owned, nullptr)) {
        g_object_unref(out);
        throw vips::VError();
    }
    return vips::VImage(out);
}

} // namespace

std::optional<vips::VImage> BmpRows::load(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    std::uint8_t header[54];
    std::unique_ptr<Rows> rows;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::pread(fd, header, sizeof header, 0) == 54)
        rows = layout(header, std::uint64_t(status.st_size));
    if (!rows) {
        ::close(fd);
        return std::nullopt;
    }
    rows->fd = fd;
    return imageOf(std::move(rows));
}

std::optional<vips::VImage> BmpRows::load(const std::uint8_t* bytes, std::size_t size) {
    if (!bytes || size < 54)
        return std::nullopt;
    auto rows = layout(bytes, size);
    if (!rows)
        return std::nullopt;
    rows->data.assign(bytes, bytes + size);
    return imageOf(std::move(rows));
}

} // namespace platform
