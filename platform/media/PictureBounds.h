#pragma once

#include <cmath>
#include <optional>

namespace platform {

// What the image codec may spend on one picture, judged from its header before any pixel is decoded. A
// picture is read line by line and, for a JPEG, shrunk while decoded, so what it costs does not grow with
// its pixels; some forms cannot be read that way and are held whole by their decoder, and those are counted.
// Every check of a picture's size (the thumbnails, the full-screen and scaled pictures, the encoder's
// input, the PNG reader) takes its bounds from here.
class PictureBounds {
public:
    // The most pixels a picture may have: the largest phone camera's (200 megapixels). Anything past it is
    // no photo (a decompression bomb: a small file that says it holds tens of thousands of pixels a side)
    // and is refused from its header.
    static constexpr double kMaxPixels = 200'000'000;
    // The most memory a decoder may hold at once for a picture it cannot read line by line: a
    // 200-megapixel picture held whole as 8-bit RGBA.
    static constexpr double kMaxHeldBytes = 4 * kMaxPixels;

    // What a picture's header tells of its decoding.
    struct Header {
        // Bmp: a BMP of plain rows, read a strip at a time (BmpRows); another BMP is Other.
        enum class Format { Jpeg, Png, Gif, Bmp, Other };
        Format format = Format::Other;
        double width = 0;
        double height = 0;
        int bands = 3;
        int sampleBytes = 1;
        // A progressive JPEG, an interlaced (Adam7) PNG.
        bool progressive = false;
        // A JPEG whose colour is stored at a lower resolution than its brightness.
        bool chromaSubsampled = false;
        // The bytes that can hold the picture's data: of a JPEG, its scans' (not the segments around them,
        // which a file can be padded with); of any other picture, its file's (or bytes'); none when not known.
        std::optional<double> dataBytes = std::nullopt;
    };

    // The bytes the decoder holds at once whatever size the picture is asked for: nothing for a picture read
    // line by line. A progressive JPEG keeps every DCT coefficient of the whole picture (two bytes each, one
    // per pixel of each component; colour counted at half when subsampled, rounded up to whole 16-pixel
    // blocks), an interlaced PNG its whole pixels, a GIF its frame twice as RGBA (the decoder's and vips'
    // copy); a picture read by the fallback
    // loader (ImageMagick: a BMP of another form than plain rows) is held there at 16 bits a sample, four
    // samples a pixel.
    static double heldBytes(const Header& header) {
        const double pixels = header.width * header.height;
        switch (header.format) {
        case Header::Format::Jpeg: {
            if (!header.progressive)
                return 0;
            const double blocks = std::ceil(header.width / 16) * 16 * std::ceil(header.height / 16) * 16;
            const double components = header.chromaSubsampled ? 1 + (header.bands - 1) / 2.0 : header.bands;
            return 2 * blocks * components;
        }
        case Header::Format::Png:
            return header.progressive ? pixels * header.bands * header.sampleBytes : 0;
        case Header::Format::Gif:
            return pixels * 8;
        case Header::Format::Bmp:
            return 0;
        case Header::Format::Other:
            return pixels * 8;
        }
        return pixels * 8;
    }

    // The fewest bytes (Header::dataBytes) a file can hold the picture in, for the forms a decoder holds whole: a
    // progressive JPEG's first scan codes every 8x8 block of every component in one bit at least, and deflate makes at
    // most 1032 bytes of each byte of an interlaced PNG. A shorter file is cut short, and would have its
    // decoder take all its memory before failing. 0 for the forms read line by line.
    static double leastFileBytes(const Header& header) {
        if (heldBytes(header) == 0)
            return 0;
        switch (header.format) {
        case Header::Format::Jpeg: {
            // Colour counted at a quarter when subsampled: the fewest blocks it can have.
            const double components = header.chromaSubsampled ? 1 + (header.bands - 1) / 4.0 : header.bands;
            return std::floor(header.width / 8) * std::floor(header.height / 8) * components / 8;
        }
        case Header::Format::Png:
            return heldBytes(header) / 1032;
        default:
            return 0;
        }
    }

    // Whether the picture may be decoded: within both bounds above, and not too short for what it claims.
    static bool admits(const Header& header) {
        return header.width >= 1 && header.height >= 1 && header.width * header.height <= kMaxPixels &&
               heldBytes(header) <= kMaxHeldBytes && (!header.dataBytes || *header.dataBytes >= leastFileBytes(header));
    }
};

} // namespace platform
