#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>

namespace platform {

// Whether a PNG's image data stays within what its header declares. The PNG decoder reads the rows the
// header declares and then inflates whatever data follows them to the end of its stream, so a file that says
// 100x100 pixels can make it inflate gigabytes at every decode. This inflates the data once, with nothing
// kept, and stops as soon as it passes the declared rows (or, first, when the header declares more pixels
// than PictureBounds lets any picture have: that picture is refused from its header and never inflated).
class PngDataExtent {
public:
    // Reads up to `size` bytes into `buffer`; 0 at the end.
    using Read = std::function<std::size_t(std::uint8_t* buffer, std::size_t size)>;

    // False only for a PNG whose image data inflates past its declared rows, or whose header is past
    // PictureBounds::kMaxPixels; anything else (another format, a damaged file) is the decoder's to judge.
    static bool withinHeader(const Read& read);
    static bool withinHeader(const std::filesystem::path& file);
    static bool withinHeader(const std::uint8_t* bytes, std::size_t size);

    // The bytes the rows of a width x height PNG inflate to (a filter byte and the packed samples of each
    // row, of each pass for an interlaced one), or -1 for a colour type and depth PNG does not have.
    static double declaredBytes(double width, double height, int bitDepth, int colourType, bool interlaced);
};

} // namespace platform
