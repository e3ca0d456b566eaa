// Pictures of the bundle by name: each is read once per app and shared by every screen that asks for it;
// a name the bundle lacks reads as missing every time; another app reads the bundle afresh.
#include "platform/core/Config.h"
#include "platform/ui/Image.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using namespace platform;

namespace {

// The first 24 bytes of a PNG, all Image reads of it: the signature and the header with its pixel size.
std::string pngHeader(std::uint8_t width, std::uint8_t height) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    bytes += std::string("\0\0\0\x0dIHDR", 8);
    bytes += std::string("\0\0\0", 3) + char(width);
    bytes += std::string("\0\0\0", 3) + char(height);
    return bytes;
}

class NamedImageTest : public ::testing::Test {
protected:
    // The app reads its settings from the bundle too.
    void SetUp() override {
        std::filesystem::copy_file(appBundle / "config.json", bundle / "config.json");
        app.emplace();
    }
    void writePicture(const std::string& file, std::uint8_t width, std::uint8_t height) {
        std::ofstream(bundle / file, std::ios::binary) << pngHeader(width, height);
    }

    const std::filesystem::path appBundle = Config::assetsDir();
    TempDir bundle;
    ScopedEnv assets{"HARBOR_QUILL_ASSETS", bundle.path().c_str()};
    std::optional<TestApp> app;
};

TEST_F(NamedImageTest, APictureIsReadOnceAndSharedByEveryAsk) {
    writePicture("star@2x.png", 40, 20);
    const auto first = Image::named("star");
    ASSERT_TRUE(first->isFound());
    EXPECT_EQ(first->name(), "star");
    EXPECT_EQ(first->scale(), 2);
    EXPECT_EQ(first->size(), (Size{20, 10}));
    EXPECT_EQ(first->format(), "png");

    // Changed on disk, it is still the picture read first: the bundle is not read again.
    writePicture("star@2x.png", 80, 80);
    const auto again = Image::named("star");
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->size(), (Size{20, 10}));
    // The resource form names the same file by another name: a picture of its own, also kept.
    const auto resource = Image::resource("star@2x", "png");
    EXPECT_EQ(resource->name(), "star@2x.png");
    EXPECT_EQ(Image::resource("star@2x", "png"), resource);
}

TEST_F(NamedImageTest, AMissingPictureReadsAsMissingOnEveryAsk) {
    for (const std::string name : {"no-such-picture", "no-such@2x", ""}) {
        SCOPED_TRACE(name);
        for (int ask = 0; ask < 2; ++ask) {
            const auto image = Image::named(name);
            ASSERT_TRUE(image);
            EXPECT_FALSE(image->isFound());
            EXPECT_EQ(image->name(), name);
            EXPECT_EQ(image->size(), (Size{0, 0}));
            EXPECT_TRUE(image->path().empty());
        }
    }
    EXPECT_EQ(Image::named("no-such@2x")->scale(), 2);
}

TEST_F(NamedImageTest, AnotherAppReadsTheBundleAfresh) {
    writePicture("star.png", 10, 10);
    EXPECT_EQ(Image::named("star")->size(), (Size{10, 10}));
    EXPECT_FALSE(Image::named("moon")->isFound());
    writePicture("star.png", 30, 30);
    writePicture("moon.png", 5, 5);
    app.reset();
    app.emplace();
    EXPECT_EQ(Image::named("star")->size(), (Size{30, 30}));
    EXPECT_TRUE(Image::named("moon")->isFound());
}

TEST_F(NamedImageTest, ABundleMovedElsewhereIsReadThere) {
    writePicture("star.png", 10, 10);
    ASSERT_EQ(Image::named("star")->size(), (Size{10, 10}));
    TempDir other;
    std::filesystem::copy_file(bundle / "config.json", other / "config.json");
    std::ofstream(other / "star.png", std::ios::binary) << pngHeader(3, 4);
    ScopedEnv moved("HARBOR_QUILL_ASSETS", other.path().c_str());
    EXPECT_EQ(Image::named("star")->size(), (Size{3, 4}));
}

// A name with its extension ("support2.png") finds the bundle's double-density file, as the platform does;
// a file under the exact name comes first.
TEST_F(NamedImageTest, ANameWithItsExtensionFindsTheDoubleDensityFile) {
    writePicture("heart@2x.png", 50, 50);
    const auto heart = Image::named("heart.png");
    ASSERT_TRUE(heart->isFound());
    EXPECT_EQ(heart->scale(), 2);
    EXPECT_EQ(heart->size(), (Size{25, 25}));

    writePicture("ring.png", 30, 30);
    writePicture("ring@2x.png", 60, 60);
    EXPECT_EQ(Image::named("ring.png")->size(), (Size{30, 30}));
}

} // namespace
