#include "platform/media/ImageCodec.h"

#include <gtest/gtest.h>
#include <vips/vips8>

#include <cmath>

using platform::Image;
using platform::ImageCodec;
using platform::Size;

namespace {

class ImageCodecTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(VIPS_INIT("image-codec-test"), 0); }

    // A small colour picture, as PNG bytes: two gradients and the slow rings at the centre of a zone
    // plate, detailed enough for the JPEG quality to show in the size.
    static Image::Bytes pngPicture(int width, int height) {
        const auto rings =
            vips::VImage::zone(width * 8, height * 8).extract_area(width * 7 / 2, height * 7 / 2, width, height);
        const auto xy = vips::VImage::xyz(width, height);
        const auto rgb = (xy[0] * (255.0 / width))
                             .bandjoin(xy[1] * (255.0 / height))
                             .bandjoin(rings * 127.5 + 127.5)
                             .cast(VIPS_FORMAT_UCHAR)
                             .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
        return toBytes(rgb, ".png");
    }

    static Image::Bytes toBytes(const vips::VImage& image, const char* suffix) {
        void* buffer = nullptr;
        std::size_t length = 0;
        image.write_to_buffer(suffix, &buffer, &length);
        const auto* begin = static_cast<const std::uint8_t*>(buffer);
        Image::Bytes bytes(begin, begin + length);
        g_free(buffer);
        return bytes;
    }

    static vips::VImage load(const Image::Bytes& bytes) {
        // Decoded into vips' own memory at once: vips reads the buffer lazily and `bytes` may go first.
        return vips::VImage::new_from_buffer(bytes.data(), bytes.size(), "").copy_memory();
    }

    static std::string formatOf(const Image::Bytes& bytes) {
        auto info = Image::sniff(bytes.data(), bytes.size());
        return info ? info->second : "";
    }
};

TEST_F(ImageCodecTest, EncodesPictureBytesAsJpegAndPng) {
    const auto source = Image::fromData(pngPicture(40, 30));
    ASSERT_TRUE(source);
    const auto original = load(*source->data());

    struct Case {
        const char* format;
        Image::Bytes bytes;
        double tolerance; // largest mean difference per band from the original pixels
    } cases[] = {
        {"jpeg", ImageCodec::jpegData(*source, 0.75), 8},
        {"png", ImageCodec::pngData(*source), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        ASSERT_FALSE(c.bytes.empty());
        EXPECT_EQ(formatOf(c.bytes), c.format);
        EXPECT_EQ(ImageCodec::decodedPixelSize(c.bytes), (Size{40, 30}));
        const auto decoded = load(c.bytes);
        ASSERT_EQ(decoded.bands(), 3);
        const auto difference = (decoded.cast(VIPS_FORMAT_FLOAT) - original.cast(VIPS_FORMAT_FLOAT)).abs();
        for (int band = 0; band < 3; ++band)
            EXPECT_LE(difference[band].avg(), c.tolerance) << "band " << band;
    }
}

TEST_F(ImageCodecTest, EncodesAFillColourAtItsPixelSize) {
    const auto red = Image::fromColor(platform::Color::rgba(1, 0, 0), {2, 3}, 2);
    const auto jpeg = ImageCodec::jpegData(*red, 1);
    ASSERT_EQ(formatOf(jpeg), "jpeg");
    const auto decoded = load(jpeg);
    EXPECT_EQ(decoded.width(), 4);
    EXPECT_EQ(decoded.height(), 6);
    EXPECT_GE(decoded[0].min(), 240);
    EXPECT_LE(decoded[1].max(), 15);

    // PNG keeps the alpha of a see-through colour; an opaque colour has none.
    const auto seeThrough = load(ImageCodec::pngData(*Image::fromColor(platform::Color::rgba(0, 0, 1, 0.5))));
    ASSERT_EQ(seeThrough.bands(), 4);
    EXPECT_NEAR(seeThrough[3].avg(), 127.5, 1);
    EXPECT_EQ(load(ImageCodec::pngData(*red)).bands(), 3);
}

TEST_F(ImageCodecTest, QualityChangesTheSizeAndIsClampedToItsRange) {
    const auto source = Image::fromData(pngPicture(96, 96));
    ASSERT_TRUE(source);
    const auto low = ImageCodec::jpegData(*source, 0.1);
    const auto middle = ImageCodec::jpegData(*source, 0.75);
    const auto high = ImageCodec::jpegData(*source, 1);
    EXPECT_LT(low.size(), middle.size());
    EXPECT_LT(middle.size(), high.size());

    // Below the range, the lowest quality the encoder has (1 of 100); above it, the highest.
    const auto lowest = ImageCodec::jpegData(*source, 0.01);
    EXPECT_LT(lowest.size(), low.size());
    for (double below : {0.0, -1.0, 0.004, std::nan("")})
        EXPECT_EQ(ImageCodec::jpegData(*source, below), lowest) << below;
    EXPECT_EQ(ImageCodec::jpegData(*source, 2), high);
}

TEST_F(ImageCodecTest, DamagedOrMissingPicturesGiveNothing) {
    const auto png = pngPicture(64, 64);
    const auto jpeg = ImageCodec::jpegData(*Image::fromData(png), 0.9);
    ASSERT_FALSE(jpeg.empty());

    // Headers that still read as a picture, with the body cut short or overwritten.
    auto cutJpeg = Image::Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2);
    auto cutPng = Image::Bytes(png.begin(), png.begin() + png.size() / 2);
    auto scribbledPng = png;
    std::fill(scribbledPng.begin() + 40, scribbledPng.end(), 0x5a);
    for (const auto* bad : {&cutJpeg, &cutPng, &scribbledPng}) {
        SCOPED_TRACE(formatOf(*bad));
        EXPECT_FALSE(ImageCodec::decodedPixelSize(*bad));
        const auto image = Image::fromData(*bad);
        ASSERT_TRUE(image); // its header is still readable
        EXPECT_TRUE(ImageCodec::jpegData(*image, 0.75).empty());
        EXPECT_TRUE(ImageCodec::pngData(*image).empty());
    }

    const Image::Bytes noise{0x00, 0x01, 0x02, 0xff, 0xd8};
    EXPECT_FALSE(ImageCodec::decodedPixelSize(noise));
    EXPECT_FALSE(ImageCodec::decodedPixelSize(Image::Bytes{}));
    EXPECT_FALSE(ImageCodec::decodedPixelSize(nullptr, 10));

    // Pictures with no pixels behind them.
    for (const auto& empty :
         {Image::drawn("gradient", {10, 10}), Image::named("no-such-picture"), std::make_shared<Image>()}) {
        SCOPED_TRACE(empty->describe());
        EXPECT_TRUE(ImageCodec::jpegData(*empty, 0.75).empty());
        EXPECT_TRUE(ImageCodec::pngData(*empty).empty());
    }
}

} // namespace
