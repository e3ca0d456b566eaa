// The image codec's bounds, judged from a picture's header before its pixels are decoded: every picture a
// phone can hold (200 megapixels, in each format the album lists, in the forms cameras and phones write;
// a GIF, which its reader holds whole, half as many) is decoded; a picture past them, or one whose data says more than
// its header, gives nothing. A picture's file is read once opened, whatever takes its place, and never waited for.
#include "platform/media/PictureBounds.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/PngRows.h"
#include "tests/support/HangLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestBmp.h"

#include <gtest/gtest.h>
#include <vips/vips8>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

// What the codec does between opening a picture's file and reading it, for the tests to act there.

namespace platform {

class ImageCodecTestApi {
public:
    static void onOpened(std::function<void(const std::filesystem::path&)> opened) {
        ImageCodec::openedForTest_ = std::move(opened);
    }
};

} // namespace platform

using platform::ImageCodec;
using platform::PictureBounds;
using platform::PngRows;
using Format = PictureBounds::Header::Format;

namespace {

using Bytes = ImageCodec::Bytes;

void put16(Bytes& out, unsigned value) {
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value));
}

void put32(Bytes& out, std::uint32_t value) {
    put16(out, value >> 16);
    put16(out, value & 0xFFFF);
}

// A JPEG of mid-grey pixels of any size in little room: one DC scan whose every difference is zero (one bit a
// block), and for a baseline picture an end of block right after it (a second bit). `components` 1 (grey)
// or 3 (colour, its chroma at half resolution both ways when `subsampled`); `progressive` writes SOF2.
Bytes greyJpeg(int width, int height, int components, bool subsampled, bool progressive) {
    Bytes out{0xFF, 0xD8};
    // One quantisation table of ones.
    out.insert(out.end(), {0xFF, 0xDB, 0x00, 0x43, 0x00});
    out.insert(out.end(), 64, 1);
    // The frame.
    out.insert(out.end(), {0xFF, std::uint8_t(progressive ? 0xC2 : 0xC0)});
    put16(out, unsigned(8 + 3 * components));
    out.push_back(8);
    put16(out, unsigned(height));
    put16(out, unsigned(width));
    out.push_back(std::uint8_t(components));
    for (int c = 0; c < components; ++c)
        out.insert(out.end(), {std::uint8_t(c + 1), std::uint8_t(c == 0 && subsampled ? 0x22 : 0x11), 0});
    // DC table 0 and AC table 0, each with one code of one bit: a difference of 0, an end of block.
    for (std::uint8_t table : {0x00, 0x10}) {
        out.insert(out.end(), {0xFF, 0xC4, 0x00, 0x14, table, 1});
        out.insert(out.end(), 15, 0);
        out.push_back(0);
    }
    // One scan of every component: the DC alone when progressive, the whole block otherwise.
    out.insert(out.end(), {0xFF, 0xDA});
    put16(out, unsigned(6 + 2 * components));
    out.push_back(std::uint8_t(components));
    for (int c = 0; c < components; ++c)
        out.insert(out.end(), {std::uint8_t(c + 1), 0x00});
    out.insert(out.end(), {0, std::uint8_t(progressive ? 0 : 63), 0});
    const int mcu = subsampled ? 16 : 8;
    const double mcus = std::ceil(double(width) / mcu) * std::ceil(double(height) / mcu);
    const double blocksPerMcu = components == 1 ? 1 : (subsampled ? 6 : 3);
    const double bits = mcus * blocksPerMcu * (progressive ? 1 : 2);
    out.insert(out.end(), std::size_t(std::ceil(bits / 8)), 0);
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// `jpeg` (as greyJpeg makes it) with only `kept` of its scan's bytes, and `padding` bytes of comment segments
// after its start, as a file that claims more picture than it holds can be padded to look its size.
Bytes shortJpeg(Bytes jpeg, double kept, std::size_t padding) {
    const std::uint8_t sos[] = {0xFF, 0xDA};
    const std::size_t marker = std::size_t(std::search(jpeg.begin(), jpeg.end(), sos, sos + 2) - jpeg.begin());
    const std::size_t scan = marker + 2 + std::size_t(jpeg[marker + 2] << 8 | jpeg[marker + 3]);
    const std::size_t data = jpeg.size() - 2 - scan;
    jpeg.erase(jpeg.begin() + long(scan + std::size_t(double(data) * kept)), jpeg.end() - 2);
    Bytes comments;
    for (std::size_t left = padding; left > 0;) {
        const std::size_t piece = std::min<std::size_t>(left, 65533);
        comments.insert(comments.end(), {0xFF, 0xFE});
        put16(comments, unsigned(piece + 2));
        comments.insert(comments.end(), piece, 'x');
        left -= piece;
    }
    jpeg.insert(jpeg.begin() + 2, comments.begin(), comments.end());
    return jpeg;
}

void chunk(Bytes& out, const char* type, const Bytes& data) {
    put32(out, std::uint32_t(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32(out, std::uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

// An 8-bit RGB PNG whose header says width x declaredRows but whose data holds `dataRows` rows of black and
// `extraBytes` bytes more.
Bytes blackPng(int width, int declaredRows, int dataRows, std::size_t extraBytes = 0) {
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    put32(header, std::uint32_t(width));
    put32(header, std::uint32_t(declaredRows));
    header.insert(header.end(), {8, 2, 0, 0, 0});
    chunk(out, "IHDR", header);
    const Bytes rows(std::size_t(dataRows) * (1 + 3 * std::size_t(width)) + extraBytes, 0);
    Bytes compressed(compressBound(uLong(rows.size())));
    uLongf length = uLongf(compressed.size());
    compress2(compressed.data(), &length, rows.data(), uLong(rows.size()), 9);
    // In chunks of 256 bytes, as a streaming encoder writes them: a reader that stops early reads little.
    for (uLongf at = 0; at < length; at += 256)
        chunk(out, "IDAT", Bytes(compressed.begin() + long(at), compressed.begin() + long(std::min(at + 256, length))));
    chunk(out, "IEND", {});
    return out;
}

// A PNG of 100x100 whose header says 30000x30000 pixels: a decompression bomb, refused from its header.
Bytes bombPng() {
    auto bomb = blackPng(100, 100, 100);
    bomb[16 + 2] = 0x75, bomb[16 + 3] = 0x30, bomb[20 + 2] = 0x75, bomb[20 + 3] = 0x30;
    return bomb;
}

// A BMP of plain 24-bit rows (bottom-up unless `topDown`); or only its headers when `headersOnly`.
Bytes bmp(int width, int height, bool topDown, bool headersOnly = false) {
    return TestBmp{.width = width, .height = height, .topDown = topDown, .headersOnly = headersOnly}.bytes();
}

struct PictureCase {
    const char* name;
    Bytes bytes;
    bool shown;
};

class PictureBoundsTest : public ::testing::Test {
protected:
    TempDir dir;
};

// Each picture through both ways in: its bytes, and its file in the album.
TEST_F(PictureBoundsTest, EachPictureIsDecodedOrRefusedFromItsHeader) {
    const PictureCase cases[] = {
        {"baseline JPEG of 225 megapixels: past any camera", greyJpeg(15000, 15000, 1, false, false), false},
        // Its coefficients, 2 bytes for each pixel of each of its three full-size components: 864 MB.
        {"progressive 4:4:4 JPEG of 144 megapixels", greyJpeg(12000, 12000, 3, false, true), false},
        {"progressive 4:2:0 JPEG of 12 megapixels", greyJpeg(4000, 3000, 3, true, true), true},
        // Held whole by its decoder, a picture its file cannot hold would be decoded grey at the cost of all of it.
        {"progressive 4:2:0 JPEG of 12 megapixels with half its scan",
         shortJpeg(greyJpeg(4000, 3000, 3, true, true), 0.5, 0), false},
        {"the same with no scan data at all, padded", shortJpeg(greyJpeg(4000, 3000, 3, true, true), 0, 40000), false},
        {"the same padded with comments past the size of its whole scan",
         shortJpeg(greyJpeg(4000, 3000, 3, true, true), 0.5, 40000), false},
        {"baseline JPEG of 12 megapixels padded with comments",
         shortJpeg(greyJpeg(4000, 3000, 3, true, false), 1, 40000), true},
        {"PNG of 100x100 with a thousand rows more data", blackPng(100, 100, 1100), false},
        {"PNG of 100x100", blackPng(100, 100, 100), true},
        {"PNG whose header says 30000x30000", bombPng(), false},
        // Other readers show a PNG whose data runs on a little past its rows.
        {"PNG of 640x480 with one byte more data", blackPng(640, 480, 480, 1), true},
        {"PNG of 640x480 with one row more data", blackPng(640, 480, 481), true},
        {"BMP of plain rows, bottom-up", bmp(30, 20, false), true},
        {"BMP of plain rows, top-down", bmp(30, 20, true), true},
        {"BMP whose headers say 20000x20000 and no rows follow", bmp(20000, 20000, false, true), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.path() / "picture";
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        const auto fromBytes = ImageCodec::thumbnailData(c.bytes, 150, 150, true, 0.9);
        const auto fromFile = ImageCodec::thumbnailData(file, 640, 1136, false, 0.9);
        EXPECT_EQ(!fromBytes.empty(), c.shown);
        EXPECT_EQ(!fromFile.empty(), c.shown);
        EXPECT_EQ(ImageCodec::decodedPixelSize(c.bytes).has_value(), c.shown);
        EXPECT_EQ(!ImageCodec::jpegData(*platform::Image::fromData(c.bytes), 0.5).empty(), c.shown);
    }
}

// The PNG reader reads the declared rows and lets the data run on by its slack, and no further: a picture
// whose data says more than its header gives nothing.
TEST_F(PictureBoundsTest, APngWhoseDataRunsOnPastItsRowsIsShownUpToTheSlack) {
    const std::size_t row = 1 + 3 * 100; // of 100x100 RGB
    const struct {
        const char* name;
        Bytes bytes;
        bool shown;
    } cases[] = {
        {"the slack more", blackPng(100, 100, 100, PngRows::kSlackBytes), true},
        {"a byte past the slack", blackPng(100, 100, 100, PngRows::kSlackBytes + 1), false},
        {"30 MB of rows behind a header of 100", blackPng(100, 100, 100000), false},
        // A square thumbnail of it shows only its middle pixel, and still reads on to its end.
        {"a line of 1x2000 a byte past the slack", blackPng(1, 2000, 2000, PngRows::kSlackBytes + 1), false},
        {"a row short", blackPng(100, 100, 99), false},
        {"a byte short", blackPng(100, 100, 99, row - 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageCodec::decodedPixelSize(c.bytes).has_value(), c.shown);
        EXPECT_EQ(!ImageCodec::thumbnailData(c.bytes, 150, 150, true, 0.9).empty(), c.shown);
    }
    // One row longer than the slack: a row more is always taken.
    const int wide = int(PngRows::kSlackBytes); // a row of 3 * 65536 + 1 bytes
    EXPECT_TRUE(ImageCodec::decodedPixelSize(blackPng(wide, 2, 3)));
    EXPECT_FALSE(ImageCodec::decodedPixelSize(blackPng(wide, 2, 4)));
}

void write(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A photo replaced by a FIFO after the album was listed gives no picture, at once: the codec never waits
// for a writer that will not come.
TEST_F(PictureBoundsTest, AFifoInPlaceOfAPhotoGivesNoPicturePromptly) {
    const auto fifo = dir.path() / "IMG_0001.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto thumbnail =
        std::async(std::launch::async, [&] { return ImageCodec::thumbnailData(fifo, 150, 150, true, 0.9); });
    const bool answered = thumbnail.wait_for(kHangLimit) == std::future_status::ready;
    if (!answered) // lets a reader stuck on the open go, so that the test fails rather than hangs
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    ASSERT_TRUE(answered);
    EXPECT_TRUE(thumbnail.get().empty());
}

// A picture is read from the file opened, whatever is put in its place by name meanwhile: a small picture
// swapped for one that says more than it holds after it was opened is still the small picture.
TEST_F(PictureBoundsTest, APictureIsReadFromTheFileOpenedWhateverReplacesIt) {
    const auto lying = blackPng(100, 100, 100000);
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"PNG", blackPng(30, 20, 20)},
        {"JPEG", greyJpeg(32, 16, 1, false, false)},
        {"BMP", bmp(30, 20, false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto photo = dir.path() / "IMG_0001", swapped = dir.path() / "swapped";
        write(photo, c.bytes);
        write(swapped, lying);
        int opened = 0;
        platform::ImageCodecTestApi::onOpened([&](const std::filesystem::path& file) {
            ++opened;
            std::filesystem::rename(swapped, file);
        });
        const auto thumbnail = ImageCodec::thumbnailData(photo, 640, 1136, false, 0.9);
        platform::ImageCodecTestApi::onOpened(nullptr);
        EXPECT_EQ(opened, 1);
        EXPECT_FALSE(thumbnail.empty()) << "the picture opened, not the one put in its place";
        EXPECT_TRUE(ImageCodec::thumbnailData(photo, 640, 1136, false, 0.9).empty()) << "the one in its place now";
    }
}

// A BMP is read a strip of rows at a time, bottom-up or top-down as its header says, in its colours.
TEST_F(PictureBoundsTest, ABmpIsReadRowByRowTheRightWayUp) {
    for (const bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        const auto png = ImageCodec::bitmapData(bmp(30, 20, topDown), 30, 20);
        ASSERT_FALSE(png.empty());
        const auto image = vips::VImage::new_from_buffer(png.data(), png.size(), "").copy_memory();
        ASSERT_EQ(image.width(), 30);
        ASSERT_EQ(image.height(), 20);
        EXPECT_EQ(image.getpoint(5, 0), (std::vector<double>{255, 0, 0})) << "the top row is red";
        EXPECT_EQ(image.getpoint(29, 19), (std::vector<double>{0, 0, 255})) << "the rest blue";
    }
}

TEST(PictureBounds, EveryPictureAPhoneHoldsIsAdmittedInTheFormsPhonesWrite) {
    const double w = 16320, h = 12240; // a 200-megapixel camera's picture
    const struct {
        const char* name;
        PictureBounds::Header header;
        bool admitted;
    } cases[] = {
        {"baseline JPEG", {Format::Jpeg, w, h, 3, 1, false, true}, true},
        {"progressive 4:2:0 JPEG", {Format::Jpeg, w, h, 3, 1, true, true}, true},
        {"progressive grey JPEG", {Format::Jpeg, w, h, 1, 1, true, false}, true},
        {"PNG", {Format::Png, w, h, 4, 2, false, false}, true},
        {"interlaced RGB PNG", {Format::Png, w, h, 3, 1, true, false}, true},
        // libvips' GIF reader holds the whole frame twice as RGBA: half of the 200 megapixels.
        {"GIF of 100 megapixels", {Format::Gif, 12000, 8000, 4, 1, false, false}, true},
        {"GIF of 200 megapixels", {Format::Gif, w, h, 4, 1, false, false}, false},
        {"BMP", {Format::Bmp, w, h, 3, 1, false, false}, true},
        {"progressive 4:4:4 JPEG", {Format::Jpeg, w, h, 3, 1, true, false}, false},
        {"interlaced 16-bit RGBA PNG", {Format::Png, w, h, 4, 2, true, false}, false},
        {"a picture of one pixel more than 200 megapixels", {Format::Jpeg, 200'000'001, 1, 3, 1, false, true}, false},
        {"a picture of no pixels", {Format::Png, 0, 100, 3, 1, false, false}, false},
        // Headers that claim what their files cannot hold: a decoder that holds the picture whole would take
        // its memory before finding the file cut short.
        {"progressive JPEG of 2 KB", {Format::Jpeg, w, h, 3, 1, true, true, 2048}, false},
        {"interlaced PNG of 2 KB", {Format::Png, w, h, 3, 1, true, false, 2048}, false},
        {"progressive JPEG of 2 MB", {Format::Jpeg, 8000, 6000, 3, 1, true, true, 2e6}, true},
        // The least sizes, on both sides: every 8x8 block of the 200-megapixel picture in one bit (its two
        // colours at a quarter: 2040 x 1530 x 1.5 / 8 bytes), and its pixels deflated 1032 to a byte.
        {"progressive 4:2:0 JPEG a byte short of its least", {Format::Jpeg, w, h, 3, 1, true, true, 585224}, false},
        {"progressive 4:2:0 JPEG of its least", {Format::Jpeg, w, h, 3, 1, true, true, 585225}, true},
        {"interlaced RGB PNG short of its least", {Format::Png, w, h, 3, 1, true, false, 580688}, false},
        {"interlaced RGB PNG of its least", {Format::Png, w, h, 3, 1, true, false, 580689}, true},
        // ImageMagick, the fallback loader, holds 8 bytes a pixel: 100 megapixels at most.
        {"another picture of 100 megapixels", {Format::Other, 12500, 8000, 3, 1, false, false}, true},
        {"another picture of 101 megapixels", {Format::Other, 12500, 8080, 3, 1, false, false}, false},
        {"baseline JPEG of 2 KB, read line by line", {Format::Jpeg, w, h, 3, 1, false, true, 2048}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureBounds::admits(c.header), c.admitted) << c.name;
}

} // namespace
