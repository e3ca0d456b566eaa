#include "platform/ui/ImageCache.h"
#include "platform/core/Context.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "tests/support/FakeServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>

using namespace platform;

namespace {

// A 1x1 transparent PNG.
const unsigned char kPng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                              0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
                              0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78,
                              0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01, 0x0D, 0x0A, 0x2D, 0xB4, 0x00,
                              0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
// A 1x1 GIF, to tell two pictures apart.
const unsigned char kGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00,
                              0x00, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
                              0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

std::string bytes(const unsigned char* p, std::size_t n) {
    return std::string(reinterpret_cast<const char*>(p), n);
}

class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake.on("/a.png", FakeServer::text(png, "image/png"));
        fake.on("/b.gif", FakeServer::text(gif, "image/gif"));
    }

    std::string url(const std::string& path) const { return fake.base() + path; }

    // Loads and serves the run loop until the answer is in; nullopt when none came.
    std::optional<std::shared_ptr<Image>> loadNow(const std::string& address) {
        std::optional<std::shared_ptr<Image>> got;
        cache()->load(address, [&](std::shared_ptr<Image> image) { got = std::move(image); });
        app.runUntil([&] { return got.has_value(); });
        return got;
    }

    static std::shared_ptr<ImageCache> cache() { return ImageCache::shared(); }
    static bool isPng(const std::shared_ptr<Image>& image) { return image && image->format() == "png"; }

    std::string png = bytes(kPng, sizeof kPng);
    std::string gif = bytes(kGif, sizeof kGif);
    TestApp app;
    FakeServer fake;
    std::shared_ptr<Image> placeholder = Image::named("placeholder");
};

TEST_F(ImageCacheTest, PlaceholderFirstThenThePictureThenAMemoryHitAtOnce) {
    auto view = std::make_shared<ImageView>();
    setImageWithURL(view, url("/a.png"), placeholder);
    EXPECT_EQ(view->image(), placeholder);
    ASSERT_TRUE(app.runUntil([&] { return view->image() != placeholder; }));
    ASSERT_TRUE(isPng(view->image()));
    EXPECT_EQ(view->image()->pixelSize(), (Size{1, 1}));
    EXPECT_EQ(*view->image()->data(), Image::Bytes(png.begin(), png.end()));

    // Memory hit: the same picture, before the run loop turns, without a second request.
    auto other = std::make_shared<ImageView>();
    setImageWithURL(other, url("/a.png"), placeholder);
    EXPECT_EQ(other->image(), view->image());
    EXPECT_EQ(fake.requestCount("/a.png"), 1u);
    EXPECT_EQ(fake.lastRequest("/a.png")->method, "GET");
}

TEST_F(ImageCacheTest, ButtonGetsPlaceholderThenPictureForItsState) {
    auto button = std::make_shared<Button>();
    setImageWithURL(button, url("/a.png"), placeholder, ControlState::Highlighted);
    EXPECT_EQ(button->imageForState(ControlState::Highlighted), placeholder);
    ASSERT_TRUE(app.runUntil([&] { return isPng(button->imageForState(ControlState::Highlighted)); }));
}

TEST_F(ImageCacheTest, DiskHitAfterClearMemoryAsksTheServerNoMore) {
    ASSERT_TRUE(isPng(loadNow(url("/a.png")).value()));
    auto file = cache()->diskPath(url("/a.png"));
    EXPECT_EQ(file.parent_path(), app.context().sandbox().caches() / "ImageCache");
    EXPECT_TRUE(std::filesystem::exists(file));

    cache()->clearMemory();
    EXPECT_EQ(cache()->memoryCount(), 0u);
    EXPECT_EQ(cache()->cachedImage(url("/a.png")), nullptr);
    std::shared_ptr<Image> got;
    cache()->load(url("/a.png"), [&](std::shared_ptr<Image> image) { got = std::move(image); });
    EXPECT_TRUE(isPng(got)); // at once, from disk
    EXPECT_EQ(fake.requestCount("/a.png"), 1u);
    EXPECT_EQ(cache()->memoryCount(), 1u);
}

TEST_F(ImageCacheTest, DamagedDiskFileIsFetchedAgain) {
    auto file = cache()->diskPath(url("/a.png"));
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << png.substr(0, 10);
    ASSERT_TRUE(isPng(loadNow(url("/a.png")).value()));
    EXPECT_EQ(fake.requestCount("/a.png"), 1u);
    EXPECT_EQ(std::filesystem::file_size(file), png.size());
}

// A folder where the cached picture belongs: the picture is fetched and shown, the folder (and what it
// holds) stays, and it is said once however often the picture is asked for.
TEST_F(ImageCacheTest, AFolderInThePicturesPlaceIsFetchedAgainAndLeftAlone) {
    auto file = cache()->diskPath(url("/a.png"));
    std::filesystem::create_directories(file);
    std::ofstream(file / "kept", std::ios::binary) << "someone's";
    testing::internal::CaptureStderr();
    auto view = std::make_shared<ImageView>();
    setImageWithURL(view, url("/a.png"), placeholder);
    ASSERT_TRUE(app.runUntil([&] { return isPng(view->image()); }));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(isPng(loadNow(url("/a.png")).value()));
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fake.requestCount("/a.png"), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_TRUE(std::filesystem::exists(file / "kept"));
    EXPECT_NE(console.find(file.string()), std::string::npos) << console;
    EXPECT_EQ(console.find(file.string()), console.rfind(file.string())) << console;
}

// Links planted at the picture's file or at the part file it is written through: neither is written
// through; the picture still shows.
TEST_F(ImageCacheTest, LinksAtThePicturesFilesAreNeverWrittenThrough) {
    const auto outside = app.home() / "outside.txt";
    std::ofstream(outside) << "a system file";
    const auto file = cache()->diskPath(url("/a.png"));
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::create_symlink(outside, file.string() + ".part");
    ASSERT_TRUE(isPng(loadNow(url("/a.png")).value()));
    EXPECT_EQ(readFile(outside), "a system file");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file)));

    std::filesystem::remove(file.string() + ".part");
    std::filesystem::create_symlink(outside, file);
    cache()->clearMemory();
    ASSERT_TRUE(isPng(loadNow(url("/a.png")).value()));
    EXPECT_EQ(readFile(outside), "a system file");
}

TEST_F(ImageCacheTest, MemoryWarningEmptiesMemoryButKeepsTheFiles) {
    ASSERT_TRUE(isPng(loadNow(url("/a.png")).value()));
    auto gifImage = loadNow(url("/b.gif")).value();
    ASSERT_TRUE(gifImage);
    ASSERT_EQ(gifImage->format(), "gif");
    ASSERT_EQ(cache()->memoryCount(), 2u);

    Application::shared().memoryWarning();

    EXPECT_EQ(cache()->memoryCount(), 0u);
    EXPECT_TRUE(std::filesystem::exists(cache()->diskPath(url("/a.png"))));
    EXPECT_TRUE(std::filesystem::exists(cache()->diskPath(url("/b.gif"))));
    auto view = std::make_shared<ImageView>();
    setImageWithURL(view, url("/b.gif"), placeholder);
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->format(), "gif");
    EXPECT_EQ(fake.requestCount(), 2u);
}

TEST_F(ImageCacheTest, OtherNotificationsLeaveMemoryAlone) {
    ASSERT_TRUE(isPng(loadNow(url("/a.png")).value()));
    app.context().notifications().post(Application::DidEnterBackgroundNotification);
    EXPECT_EQ(cache()->memoryCount(), 1u);
}

TEST_F(ImageCacheTest, WaitersForOneAddressShareOneDownload) {
    std::vector<std::shared_ptr<Image>> got;
    for (int i = 0; i < 3; ++i)
        cache()->load(url("/a.png"), [&](std::shared_ptr<Image> image) { got.push_back(std::move(image)); });
    ASSERT_TRUE(app.runUntil([&] { return got.size() == 3; }));
    EXPECT_EQ(fake.requestCount("/a.png"), 1u);
    for (auto& image : got)
        EXPECT_EQ(image, got.front());
    EXPECT_TRUE(isPng(got.front()));
}

struct Failure {
    const char* name;
    FakeServer::Reply reply;
};

void PrintTo(const Failure& c, std::ostream* out) {
    *out << c.name;
}

class ImageCacheFailureTest : public ImageCacheTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(ImageCacheFailureTest, KeepsThePlaceholderAndCachesNothing) {
    fake.on("/bad", GetParam().reply);
    for (int round = 1; round <= 2; ++round) {
        auto view = std::make_shared<ImageView>();
        bool done = false;
        setImageWithURL(view, url("/bad"), placeholder);
        cache()->load(url("/bad"), [&](std::shared_ptr<Image> image) {
            EXPECT_EQ(image, nullptr);
            done = true;
        });
        ASSERT_TRUE(app.runUntil([&] { return done; }));
        app.runLoop().runUntilIdle();
        EXPECT_EQ(view->image(), placeholder);
        EXPECT_EQ(cache()->memoryCount(), 0u);
        EXPECT_FALSE(std::filesystem::exists(cache()->diskPath(url("/bad"))));
        // Nothing kept: the next try asks the server again.
        EXPECT_EQ(fake.requestCount("/bad"), static_cast<std::size_t>(round));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ImageCacheFailureTest,
    ::testing::Values(Failure{"NotAPicture", FakeServer::text("<html>nope</html>", "text/html")},
                      Failure{"Empty", FakeServer::text("", "image/png")},
                      Failure{"PictureWith404", FakeServer::text(bytes(kPng, sizeof kPng), "image/png", 404)},
                      Failure{"PictureWith500", FakeServer::text(bytes(kPng, sizeof kPng), "image/png", 500)},
                      Failure{"DroppedConnection", FakeServer::fault(FakeServer::Fault::DropConnection)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageCacheTest, AddressesOtherThanWebOnesAreNeverFetched) {
    std::filesystem::path local = app.home() / "local.png";
    std::ofstream(local, std::ios::binary) << png;
    for (std::string address : {std::string("file://") + local.string(), std::string("ftp://127.0.0.1/a.png"),
                                std::string(""), std::string("a.png")}) {
        SCOPED_TRACE(address);
        std::optional<std::shared_ptr<Image>> got;
        cache()->load(address, [&](std::shared_ptr<Image> image) { got = std::move(image); });
        EXPECT_FALSE(got.has_value()); // from the run loop, not inside load()
        app.runLoop().runUntilIdle();
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, nullptr);
    }
    EXPECT_EQ(fake.requestCount(), 0u);
    // Upper-case schemes are web addresses too.
    auto address = url("/a.png");
    address.replace(0, 4, "HTTP");
    EXPECT_TRUE(isPng(loadNow(address).value()));
}

TEST_F(ImageCacheTest, ViewReleasedBeforeTheReplyGetsNothing) {
    auto view = std::make_shared<ImageView>();
    auto button = std::make_shared<Button>();
    std::weak_ptr<ImageView> weakView = view;
    std::weak_ptr<Button> weakButton = button;
    setImageWithURL(view, url("/a.png"), placeholder);
    setImageWithURL(button, url("/a.png"), placeholder);
    view.reset();
    button.reset();
    // The pending reply does not keep them alive.
    EXPECT_TRUE(weakView.expired());
    EXPECT_TRUE(weakButton.expired());
    ASSERT_TRUE(app.runUntil([&] { return cache()->memoryCount() == 1; }));
    app.runLoop().runUntilIdle();
}

TEST_F(ImageCacheTest, LatestRequestForAViewWinsOverOneStillInFlight) {
    ASSERT_TRUE(loadNow(url("/b.gif")).value());
    auto view = std::make_shared<ImageView>();
    setImageWithURL(view, url("/a.png"), placeholder); // downloads
    setImageWithURL(view, url("/b.gif"), placeholder); // memory hit, shown at once
    ASSERT_EQ(view->image()->format(), "gif");
    ASSERT_TRUE(app.runUntil([&] { return cache()->cachedImage(url("/a.png")) != nullptr; }));
    app.runLoop().runUntilIdle();
    EXPECT_EQ(view->image()->format(), "gif");
}

TEST_F(ImageCacheTest, TearDownWithADownloadInFlightIsQuiet) {
    auto view = std::make_shared<ImageView>();
    setImageWithURL(view, url("/a.png"), placeholder);
    // The TestApp goes with the request still out: nothing reaches the view or the gone cache.
}

} // namespace
