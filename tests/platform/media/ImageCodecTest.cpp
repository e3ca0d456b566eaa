#include "platform/media/ImageCodec.h"

#include <gtest/gtest.h>
#include <vips/vips8>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <string_view>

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

    // The names and values of an image's metadata, as text.
    static std::map<std::string, std::string> fieldsOf(const vips::VImage& image) {
        std::map<std::string, std::string> fields;
        char** names = vips_image_get_fields(image.get_image());
        for (char** name = names; *name; ++name) {
            char* value = nullptr;
            if (std::string_view(*name) != "filename" && // the buffer's: a counter
                vips_image_get_as_string(image.get_image(), *name, &value) == 0)
                fields[*name] = value;
            g_free(value);
        }
        g_strfreev(names);
        return fields;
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

// The PNG reader gives every form of PNG as libvips' own reader does: each colour type and depth, a
// palette with transparency, 16 bits, and interlaced (every Adam7 pass, on sizes that leave passes short).
TEST_F(ImageCodecTest, EveryFormOfPngIsReadAsLibvipsReadsIt) {
    const auto rgb = load(pngPicture(37, 23));
    const auto alpha = (vips::VImage::xyz(37, 23)[0] * 7).cast(VIPS_FORMAT_UCHAR);
    const auto rgba = rgb.bandjoin(alpha);
    const auto grey = rgb.colourspace(VIPS_INTERPRETATION_B_W);
    const auto deep = rgba.colourspace(VIPS_INTERPRETATION_RGB16);
    // Turned a quarter by its EXIF and carrying a comment: a JPEG's EXIF, kept as an eXIf chunk.
    auto tagged = rgb.copy();
    tagged.set("orientation", 6);
    tagged = load(toBytes(tagged, ".jpg")).copy();
    tagged.set("png-comment-0-Title", "class photo");
    const auto option = [] { return vips::VImage::option(); };
    const struct {
        const char* name;
        vips::VImage image;
        vips::VOption* options;
    } cases[] = {
        {"RGB", rgb, option()},
        {"RGB, interlaced", rgb, option()->set("interlace", true)},
        {"RGBA", rgba, option()},
        {"RGBA of 16 bits, interlaced", deep, option()->set("interlace", true)},
        {"grey", grey, option()},
        {"grey of 16 bits", grey.colourspace(VIPS_INTERPRETATION_GREY16), option()},
        {"grey of 1 bit", grey, option()->set("bitdepth", 1)},
        {"grey of 2 bits, interlaced", grey, option()->set("bitdepth", 2)->set("interlace", true)},
        {"grey of 4 bits", grey, option()->set("bitdepth", 4)},
        {"grey and alpha", grey.bandjoin(alpha), option()},
        {"palette with transparency", rgba, option()->set("palette", true)},
        {"palette of 4 bits, interlaced", rgb,
         option()->set("palette", true)->set("bitdepth", 4)->set("interlace", true)},
        {"turned by its EXIF, with a comment", tagged, option()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        void* buffer = nullptr;
        std::size_t length = 0;
        c.image.write_to_buffer(".png", &buffer, &length, c.options);
        const Image::Bytes png(static_cast<std::uint8_t*>(buffer), static_cast<std::uint8_t*>(buffer) + length);
        g_free(buffer);
        EXPECT_EQ(ImageCodec::decodedPixelSize(png), (Size{37, 23}));
        const auto ours = load(ImageCodec::bitmapData(png, 37, 37));
        auto theirs = vips::VImage::new_from_buffer(png.data(), png.size(), "")
                          .thumbnail_image(37, vips::VImage::option()->set("height", 37));
        if (theirs.bands() == 2 || theirs.bands() == 4)
            theirs = theirs.flatten();
        theirs = load(toBytes(theirs, ".png"));
        ASSERT_EQ(ours.width(), theirs.width());
        ASSERT_EQ(ours.height(), theirs.height());
        ASSERT_EQ(ours.bands(), theirs.bands());
        EXPECT_EQ(fieldsOf(ours), fieldsOf(theirs)); // the profile, EXIF, XMP and comments kept alike
        EXPECT_EQ((ours.cast(VIPS_FORMAT_INT) - theirs.cast(VIPS_FORMAT_INT)).abs().max(), 0);
    }
}

// A square thumbnail of a picture of any shape shows the middle of the picture, scaled to fill the square:
// the pictures run from black at one end of their long side to white at the other, so the middle is grey.
TEST_F(ImageCodecTest, ASquareThumbnailOfAnyShapeShowsTheMiddleOfThePicture) {
    const struct {
        int width, height;
    } shapes[] = {{65500, 1}, {1, 65500}, {50000, 2}, {2, 50000}, {3000, 3}, {3, 3000}, {400, 100}, {100, 400}};
    for (const auto& shape : shapes) {
        const bool wide = shape.width >= shape.height;
        const auto xy = vips::VImage::xyz(shape.width, shape.height);
        const auto ramp =
            (xy[wide ? 0 : 1] * (255.0 / (std::max(shape.width, shape.height) - 1))).cast(VIPS_FORMAT_UCHAR);
        for (const char* format : {".png", ".jpg"}) {
            SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + format);
            const auto thumbnail = load(ImageCodec::thumbnailData(toBytes(ramp, format), 150, 150, true, 0.9));
            ASSERT_EQ(thumbnail.width(), 150);
            ASSERT_EQ(thumbnail.height(), 150);
            // The middle quarter of the long side at most (of 400x100: its middle 100 of 400).
            EXPECT_NEAR(thumbnail[0].getpoint(75, 75)[0], 127.5, 8);
            EXPECT_GE(thumbnail[0].min(), 255 * 3 / 8 - 8);
            EXPECT_LE(thumbnail[0].max(), 255 * 5 / 8 + 8);
        }
    }
}

} // namespace
