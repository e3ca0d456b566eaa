#include "platform/media/PhotoAlbum.h"
#include "platform/core/Sandbox.h"
#include "platform/media/ImageCodec.h"
#include "platform/ui/Image.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using platform::Color;
using platform::Image;
using platform::ImageCodec;
using platform::PhotoAlbum;
using platform::Size;

namespace {

Image::Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Image::Bytes(std::istreambuf_iterator<char>(in), {});
}

class PhotoAlbumTest : public ::testing::Test {
protected:
    struct Answer {
        bool called = false;
        std::optional<std::string> error;
    };

    // Saves, checks that the answer comes only once the run loop turns, and returns it.
    Answer save(const std::shared_ptr<const Image>& image) {
        Answer answer;
        album->saveImage(image, [&answer](const std::optional<std::string>& error) {
            answer.called = true;
            answer.error = error;
        });
        EXPECT_FALSE(answer.called) << "the album answers later, on the main run loop";
        app.runLoop().runUntilIdle();
        EXPECT_TRUE(answer.called);
        return answer;
    }

    std::filesystem::path savedFolder() const { return app.context().sandbox().media() / PhotoAlbum::kSavedPhotos; }

    TestApp app;
    std::shared_ptr<PhotoAlbum> album = PhotoAlbum::shared();
    Image::Bytes png = ImageCodec::pngData(*Image::fromColor(Color::red(), {4, 3}));
    Image::Bytes jpeg = ImageCodec::jpegData(*Image::fromColor(Color::blue(), {5, 2}), 0.8);
};

TEST_F(PhotoAlbumTest, EachSavedPictureBecomesTheNextAssetOfTheSavedPhotosAlbum) {
    ASSERT_EQ(album->root(), app.context().sandbox().media());
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());

    struct Case {
        const char* what;
        std::shared_ptr<const Image> image;
        const char* fileName;
        std::optional<Size> pixels;        // checked by decoding the file
        std::optional<Image::Bytes> bytes; // the file holds exactly these
    };
    const Case cases[] = {
        {"downloaded PNG bytes are kept as they are", Image::fromData(png), "IMG_0001.png", Size{4, 3}, png},
        {"JPEG bytes keep the .jpg name", Image::fromData(jpeg), "IMG_0002.jpg", Size{5, 2}, jpeg},
        {"a colour fill has no bytes: it is saved as PNG", Image::fromColor(Color::green(), {6, 7}), "IMG_0003.png",
         Size{6, 7}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto answer = save(c.image);
        EXPECT_FALSE(answer.error.has_value()) << answer.error.value_or("");
        const auto file = savedFolder() / c.fileName;
        ASSERT_TRUE(std::filesystem::exists(file));
        const auto stored = readFile(file);
        if (c.bytes) {
            EXPECT_EQ(stored, *c.bytes);
        }
        EXPECT_EQ(ImageCodec::decodedPixelSize(stored), c.pixels);
    }
    const std::vector<std::filesystem::path> expected = {savedFolder() / "IMG_0001.png", savedFolder() / "IMG_0002.jpg",
                                                         savedFolder() / "IMG_0003.png"};
    EXPECT_EQ(album->assets(), expected);
}

TEST_F(PhotoAlbumTest, NumberingGoesOnAfterTheHighestAssetAndOverwritesNothing) {
    std::filesystem::create_directories(savedFolder());
    std::ofstream(savedFolder() / "IMG_0007.jpg") << "older";
    std::ofstream(savedFolder() / "notes.txt") << "not a picture of the album";
    std::ofstream(savedFolder() / "IMG_0009.png.part") << "left by a crash";

    EXPECT_FALSE(save(Image::fromData(png)).error.has_value());

    EXPECT_EQ(readFile(savedFolder() / "IMG_0008.png"), png);
    const std::vector<std::filesystem::path> expected = {savedFolder() / "IMG_0007.jpg",
                                                         savedFolder() / "IMG_0008.png"};
    EXPECT_EQ(album->assets(), expected);
}

// A link planted at the name the picture is written through first: the save fails and writes nothing
// through it.
TEST_F(PhotoAlbumTest, ALinkAtThePartFileIsNeverWrittenThrough) {
    const auto outside = app.home() / "outside.txt";
    std::ofstream(outside) << "a system file";
    std::filesystem::create_directories(savedFolder());
    std::filesystem::create_symlink(outside, savedFolder() / "IMG_0001.png.part");
    EXPECT_TRUE(save(Image::fromData(png)).error.has_value());
    const auto kept = readFile(outside);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "a system file");
    EXPECT_TRUE(album->assets().empty());
}

TEST_F(PhotoAlbumTest, RefusedAccessOrNoPixelsReportAnErrorAndWriteNothing) {
    struct Case {
        const char* what;
        PhotoAlbum::Authorization authorization;
        std::shared_ptr<const Image> image;
    };
    const Case cases[] = {
        {"access refused", PhotoAlbum::Authorization::Denied, Image::fromData(png)},
        {"a picture of the bundle that is missing", PhotoAlbum::Authorization::Authorized,
         Image::named("no-such-picture")},
        {"no picture at all", PhotoAlbum::Authorization::Authorized, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        album->setAuthorization(c.authorization);
        const auto answer = save(c.image);
        EXPECT_TRUE(answer.error.has_value());
        EXPECT_TRUE(album->assets().empty());
        std::error_code ec;
        EXPECT_TRUE(!std::filesystem::exists(savedFolder()) || std::filesystem::is_empty(savedFolder(), ec))
            << "nothing, not even a part file, is left";
    }
    album->setAuthorization(PhotoAlbum::Authorization::Authorized);
    EXPECT_FALSE(save(Image::fromData(png)).error.has_value());
    EXPECT_EQ(album->assets().size(), 1u);
}

} // namespace
