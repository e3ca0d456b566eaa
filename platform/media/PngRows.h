#pragma once

#include <vips/vips8>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

// A PNG as a vips image whose rows are inflated only when they are asked for, in order, from one open file or
// a copy of the bytes. libvips' own PNG reader inflates whatever data follows the rows its header declares,
// to the end of its stream, so a file that says 100x100 pixels can make it inflate gigabytes; this one reads
// the declared rows and then lets the data run on by at most kSlackBytes (or one row, if more), as other
// readers take a little extra data. Data that runs on further makes the read fail, so such a picture gives
// nothing, at the cost of the declared rows and the slack: the data is inflated once, while decoded. An
// interlaced PNG is read whole on its first row, into memory PictureBounds counts. Part of the image codec
// module.
class PngRows {
public:
    static constexpr std::size_t kSlackBytes = 64 * 1024;

    // Nothing when the data is not a PNG (the codec's usual loaders judge it then); throws vips::VError for
    // a PNG whose header is damaged. `fd` is duplicated: the caller keeps its own. The bytes are read where
    // they are: the image must be done with (its pixels computed, or it dropped) before they go.
    static std::optional<PngRows> load(int fd);
    static std::optional<PngRows> load(const std::uint8_t* bytes, std::size_t size);

    vips::VImage image;
    // Reads the rows not asked for yet, letting them go, and the data after them: false when that is damaged
    // or runs on past the slack. For a caller that took some rows only (the middle of a thumbnail) and judges
    // the picture whole, once it is done with the image's pixels.
    std::function<bool()> readRest;
};

} // namespace platform
