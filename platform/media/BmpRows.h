#pragma once

#include <vips/vips8>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace platform {

// A BMP of plain rows (uncompressed, 24 or 32 bits a pixel: what phones and computers save) as a vips
// image whose rows are read from the file or bytes only when a strip of them is asked for, so a thumbnail of
// it holds a few rows at a time. libvips has no BMP reader of its own, and its fallback (ImageMagick) holds
// the whole picture, at 16 bits a sample, before the first row comes out. Part of the image codec module.
class BmpRows {
public:
    // Nothing when the data is not such a BMP (another format, another BMP form, rows cut short): the
    // codec's usual loaders judge it then.
    static std::optional<vips::VImage> load(const std::filesystem::path& file);
    static std::optional<vips::VImage> load(const std::uint8_t* bytes, std::size_t size);
};

} // namespace platform
