#include "platform/core/Context.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Sandbox.h"
#include "platform/media/Asset.h"
#include "platform/media/AssetsGroup.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/Image.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestPhotos.h"
#include "tests/support/TinyVideo.h"

#include <gtest/gtest.h>
#include <vips/vips8>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace platform;

namespace {

void writeBytes(const std::filesystem::path& file, const Image::Bytes& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A JPEG of width by height pixels whose orientation tag says "turn it a quarter to the right".
void writeRotatedJpeg(const std::filesystem::path& file, int width, int height) {
    ImageCodec::pngData(*Image::fromColor(Color::red(), {1, 1})); // starts vips
    auto image =
        vips::VImage::black(width, height).new_from_image(std::vector<double>{40, 90, 200}).cast(VIPS_FORMAT_UCHAR);
    image.set("orientation", 6);
    image.jpegsave(file.string().c_str());
}

class PhotoLibraryTest : public ::testing::Test {
protected:
    std::filesystem::path media() const { return app.context().sandbox().media(); }
    void addPhoto(const std::string& album, const std::string& name, Size pixels, Color colour = Color::blue()) {
        writeBytes(media() / album / name, ImageCodec::jpegData(*Image::fromColor(colour, pixels), 0.9));
    }

    TestApp app;
    std::shared_ptr<PhotoAlbum> album = PhotoAlbum::shared();
};

TEST_F(PhotoLibraryTest, AlbumsListTheCameraRollFirstThenFoldersByNameWithTheirAssetsUnderTheFilter) {
    addPhoto("Trips", "IMG_0001.jpg", {40, 30});
    addPhoto("Trips", "IMG_0002.jpg", {40, 30});
    ASSERT_EQ(writeTinyVideo(media() / "Trips" / "IMG_0003.mp4"), "");
    addPhoto("Animals", "IMG_0001.png", {10, 10});
    writeBytes(media() / "Trips" / "notes.txt", {'x'});
    // The date comes from the sidecar when there is one.
    std::ofstream(media() / "Trips" / "IMG_0001.jpg.date") << 1420000000;

    auto groups = album->groups();
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->size(), 3u);
    EXPECT_EQ((*groups)[0]->name(), PhotoAlbum::kSavedPhotos) << "the camera roll is there even when empty";
    EXPECT_EQ((*groups)[0]->type(), AssetsGroup::kTypeSavedPhotos);
    EXPECT_EQ((*groups)[0]->numberOfAssets(), 0u);
    EXPECT_EQ((*groups)[1]->name(), "Animals");
    auto trips = (*groups)[2];
    EXPECT_EQ(trips->type(), AssetsGroup::kTypeAlbum);
    EXPECT_EQ(trips->numberOfAssets(), 3u);
    trips->setAssetsFilter(AssetsGroup::Filter::AllPhotos);
    ASSERT_EQ(trips->numberOfAssets(), 2u);
    EXPECT_EQ(trips->assets()[0]->name(), "IMG_0001.jpg");
    EXPECT_EQ(trips->assets()[0]->date(), Asset::Clock::time_point(std::chrono::seconds(1420000000)));
    EXPECT_STREQ(trips->assets()[0]->typeText(), Asset::kTypePhoto);
    trips->setAssetsFilter(AssetsGroup::Filter::AllVideos);
    ASSERT_EQ(trips->numberOfAssets(), 1u);
    auto video = trips->assets()[0];
    EXPECT_STREQ(video->typeText(), Asset::kTypeVideo);
    EXPECT_NEAR(video->duration(), 1.0, 0.15);
    EXPECT_EQ(video->url(), "assets-library://Trips/IMG_0003.mp4");
    ASSERT_TRUE(album->assetForURL(video->url()));
    EXPECT_EQ(album->assetForURL(video->url())->file(), video->file());
}

TEST_F(PhotoLibraryTest, PicturesAreSquareThumbnailsFullScreenFitsAndScaledCopiesTurnedUpright) {
    addPhoto("Trips", "IMG_0001.jpg", {4000, 3000});
    writeRotatedJpeg(media() / "Trips" / "IMG_0002.jpg", 400, 300);
    ASSERT_EQ(writeTinyVideo(media() / "Trips" / "IMG_0003.mp4", 10, 64, 48), "");
    auto trips = (*album->groups())[1]->assets();
    ASSERT_EQ(trips.size(), 3u);

    const struct {
        std::shared_ptr<Image> image;
        Size pixels;
    } cases[] = {
        {trips[0]->thumbnail(), {150, 150}},
        {trips[0]->fullScreenImage(), {640, 480}},
        {trips[0]->scaledImage(1100), {1100, 825}},
        {trips[1]->scaledImage(1100), {300, 400}}, // stored on its side, written upright, never enlarged
        {trips[2]->thumbnail(), {150, 150}},
        {trips[2]->fullScreenImage(), {64, 48}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.image);
        ASSERT_TRUE(c.image->data());
        EXPECT_EQ(ImageCodec::decodedPixelSize(*c.image->data()), c.pixels);
    }
    EXPECT_EQ(trips[0]->thumbnail()->size(), (Size{75, 75})) << "thumbnails are at scale 2";
}

// A picture whose header says more pixels than a thumbnail may decode (a decompression bomb: 900 million
// pixels in half a megabyte) gives no picture, as a damaged one does, so the grid shows its empty cell at
// once instead of decoding for half a minute. A JPEG as large is decoded shrunk, so it still shows.
TEST_F(PhotoLibraryTest, APictureOfTooManyPixelsGivesNoPicture) {
    std::filesystem::create_directories(media() / "Trips");
    writePngBomb(media() / "Trips" / "IMG_0001.png", 30000);
    addPhoto("Trips", "IMG_0002.jpg", {12000, 9000});
    addPhoto("Trips", "IMG_0003.png", {20, 10});
    auto trips = (*album->groups())[1]->assets();
    ASSERT_EQ(trips.size(), 3u);
    EXPECT_LT(std::filesystem::file_size(trips[0]->file()), 1u << 20);
    EXPECT_FALSE(trips[0]->thumbnail());
    EXPECT_FALSE(trips[0]->fullScreenImage());
    EXPECT_FALSE(trips[0]->scaledImage(1100));
    std::ifstream in(trips[0]->file(), std::ios::binary);
    const Image::Bytes bomb{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_TRUE(ImageCodec::thumbnailData(bomb, 150, 150, true, 0.9).empty());

    for (const auto& shown : {trips[1], trips[2]}) {
        const auto thumbnail = shown->thumbnail();
        ASSERT_TRUE(thumbnail) << shown->name();
        EXPECT_EQ(ImageCodec::decodedPixelSize(*thumbnail->data()), (Size{150, 150})) << shown->name();
    }
}

// A sidecar that is not a regular file (a FIFO, which would hold its reader until something wrote to it)
// is passed over: the asset takes its file's date. The dates are read in a child process under an alarm of a
// few seconds, so a reader held in open() fails the test at once instead of hanging it.
TEST_F(PhotoLibraryTest, ADateSidecarThatIsNotARegularFileIsPassedOver) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    addPhoto("Trips", "IMG_0001.jpg", {4, 4});
    const auto sidecar = media() / "Trips" / "IMG_0001.jpg.date";
    ASSERT_EQ(::mkfifo(sidecar.c_str(), 0600), 0);
    EXPECT_EXIT(
        {
            ::alarm(5);
            // Both ways to an asset's date: the album's listing, and an asset found by its URL.
            const auto listed = (*album->groups())[1]->assets().at(0)->date();
            const auto found = album->assetForURL("assets-library://Trips/IMG_0001.jpg")->date();
            const bool own = std::chrono::abs(listed - Asset::Clock::now()) < std::chrono::minutes(10);
            std::fprintf(stderr, "the file's own date: %d, the same both ways: %d\n", own ? 1 : 0,
                         found == listed ? 1 : 0);
            // The child's own app home (it ran the fixture anew), which _Exit would leave behind.
            std::error_code ignored;
            std::filesystem::remove_all(app.home(), ignored);
            std::_Exit(own && found == listed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "the file's own date: 1, the same both ways: 1");
}

// A sidecar date the clock cannot hold (past about 292 years from 1970 at the clock's nanoseconds, where
// building the time point would overflow) is no date: the asset takes its file's time, as for no number.
TEST_F(PhotoLibraryTest, ASidecarDateTheClockCannotHoldGivesTheFilesTime) {
    const timespec modified[2] = {{0, UTIME_OMIT}, {1600000000, 0}};
    const Asset::Clock::time_point fileTime{std::chrono::seconds(1600000000)};
    const struct {
        const char* text;
        Asset::Clock::time_point date;
    } cases[] = {
        {"9300000000", fileTime},
        {"-9300000000", fileTime},
        {"9223372036854775807", fileTime},
        {"99999999999999999999", fileTime},
        {"9200000000", Asset::Clock::time_point(std::chrono::seconds(9200000000))},
        {"-9200000000", Asset::Clock::time_point(std::chrono::seconds(-9200000000))},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        const std::string name = "IMG_" + std::to_string(i + 1) + ".jpg";
        addPhoto("Trips", name, {4, 4});
        ASSERT_EQ(::utimensat(AT_FDCWD, (media() / "Trips" / name).c_str(), modified, 0), 0);
        std::ofstream(media() / "Trips" / (name + ".date")) << cases[i].text;
        EXPECT_EQ(Asset::fromFile(media() / "Trips" / name)->date(), cases[i].date);
        EXPECT_EQ(album->assetForURL("assets-library://Trips/" + name)->date(), cases[i].date);
    }
}

// A file time past what the clock can hold (touch -d 2300-01-01; the clock ends in 2262 at its nanoseconds)
// dates the photo at the clock's latest, one before 1677 at its earliest: never a date wrapped round. A sidecar
// still gives its own date, whatever the file's time.
TEST_F(PhotoLibraryTest, AFileTimePastTheClockIsItsNearestDate) {
    const struct {
        const char* name;
        timespec modified;
        const char* sidecar;
        Asset::Clock::time_point date;
    } cases[] = {
        {"IMG_0001.jpg", {10413792000, 0}, nullptr, Asset::Clock::time_point::max()},        // 2300-01-01
        {"IMG_0002.jpg", {9223372036, 900000000}, nullptr, Asset::Clock::time_point::max()}, // its last second
        {"IMG_0003.jpg", {-1000000000, 0}, nullptr, Asset::Clock::time_point(std::chrono::seconds(-1000000000))},
        {"IMG_0004.jpg", {10413792000, 0}, "1600000000", Asset::Clock::time_point(std::chrono::seconds(1600000000))},
        {"IMG_0005.jpg",
         {9223372036, 500},
         nullptr,
         Asset::Clock::time_point(std::chrono::seconds(9223372036) + std::chrono::nanoseconds(500))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = media() / "Trips" / c.name;
        addPhoto("Trips", c.name, {4, 4});
        if (c.sidecar)
            std::ofstream(media() / "Trips" / (std::string(c.name) + ".date")) << c.sidecar;
        const timespec times[2] = {{0, UTIME_OMIT}, c.modified};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        EXPECT_EQ(Asset::fromFile(file)->date(), c.date);
    }
    // Before the clock's start (no file system here keeps a time that early).
    EXPECT_EQ(Asset::dateOfTime({-10413792000, 0}), Asset::Clock::time_point::min()); // 1640
    EXPECT_EQ(Asset::dateOfTime({-9223372036, 0}), Asset::Clock::time_point(std::chrono::seconds(-9223372036)));

    // The library's listing dates them the same way and sorts by those dates to the second (the clock's last
    // second holds three of them), then by name.
    const auto groups = album->groups();
    ASSERT_TRUE(groups);
    const auto& trips =
        *std::find_if(groups->begin(), groups->end(), [](const auto& g) { return g->name() == "Trips"; });
    std::vector<std::string> listed;
    for (const auto& asset : trips->assets()) {
        listed.push_back(asset->name());
        const auto& c =
            *std::find_if(std::begin(cases), std::end(cases), [&](const auto& c) { return asset->name() == c.name; });
        EXPECT_EQ(asset->date(), c.date) << c.name;
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"IMG_0003.jpg", "IMG_0004.jpg", "IMG_0001.jpg", "IMG_0002.jpg",
                                                "IMG_0005.jpg"}));
}

// Every picture and video file of an album is listed, whatever its name, oldest first by its date (the
// sidecar's, else the file's own) to the second, then by name with numbers by their value; other files,
// hidden ones and what is not a regular file are not.
TEST_F(PhotoLibraryTest, EveryPictureAndVideoIsListedOldestFirstByDateThenByName) {
    const auto trips = media() / "Trips";
    const auto dated = [&](const std::string& name, long long seconds) {
        writeBytes(trips / name, {'x'});
        std::ofstream(trips / (name + ".date")) << seconds;
    };
    const auto modified = [&](const std::string& name, std::chrono::nanoseconds sinceEpoch) {
        writeBytes(trips / name, {'x'});
        const timespec times[2] = {{0, UTIME_OMIT},
                                   {static_cast<time_t>(sinceEpoch.count() / 1'000'000'000),
                                    static_cast<long>(sinceEpoch.count() % 1'000'000'000)}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (trips / name).c_str(), times, 0), 0);
    };
    using std::chrono::seconds, std::chrono::milliseconds;
    dated("beach.jpg", 1500000300);
    dated("IMG_0001.jpg", 1500000100);
    dated("Holiday Clip.MOV", 1500000200);
    dated("IMG_10.png", 1500000400);
    dated("IMG_9.png", 1500000400);
    modified("d.png", seconds(1600000001) + milliseconds(100));
    modified("c.jpeg", seconds(1600000000) + milliseconds(900));
    modified("b.png", seconds(1600000000));
    modified("a.gif", seconds(1600000000) + milliseconds(500));
    // Not listed.
    writeBytes(trips / "notes.txt", {'x'});
    writeBytes(trips / ".hidden.jpg", {'x'});
    writeBytes(trips / "IMG_0002.jpg.part", {'x'});
    std::filesystem::create_directories(trips / "folder.jpg");
    ASSERT_EQ(::mkfifo((trips / "pipe.png").c_str(), 0600), 0);

    const std::vector<std::string> expected = {"IMG_0001.jpg", "Holiday Clip.MOV", "beach.jpg",
                                               "IMG_9.png",    "IMG_10.png",       "a.gif",
                                               "b.png",        "c.jpeg",           "d.png"};
    std::vector<std::string> names;
    for (const auto& file : album->assets("Trips"))
        names.push_back(file.filename().string());
    EXPECT_EQ(names, expected);
    const auto assets = (*album->groups())[1]->assets();
    ASSERT_EQ(assets.size(), expected.size());
    for (std::size_t i = 0; i < assets.size(); ++i)
        EXPECT_EQ(assets[i]->name(), expected[i]);
    EXPECT_EQ(assets[2]->date(), Asset::Clock::time_point(seconds(1500000300)));
    EXPECT_EQ(assets[8]->date(), Asset::Clock::time_point(seconds(1600000001) + milliseconds(100)));
    EXPECT_FALSE(assets[1]->isPhoto());
    ASSERT_TRUE(album->assetForURL("assets-library://Trips/beach.jpg"));
    EXPECT_EQ(album->assetForURL("assets-library://Trips/beach.jpg")->date(), assets[2]->date());
    for (const char* url : {"assets-library://Trips/.hidden.jpg", "assets-library://Trips/notes.txt",
                            "assets-library://Trips/pipe.png", "assets-library://Trips/folder.jpg"})
        EXPECT_FALSE(album->assetForURL(url)) << url;
}

// Each of the eight extensions the library lists, in either case, is listed as its kind.
TEST_F(PhotoLibraryTest, EveryExtensionTheLibraryTakesIsListedAsItsKind) {
    const struct {
        const char* name;
        bool photo;
    } files[] = {
        {"a.jpg", true},  {"b.JPEG", true}, {"c.png", true},  {"d.gif", true}, {"e.BMP", true},
        {"f.mp4", false}, {"g.mov", false}, {"h.M4V", false}, {"i.bmp", true}, {"j.m4v", false},
    };
    std::vector<std::string> expected;
    for (const auto& file : files) {
        writeBytes(media() / "Kinds" / file.name, {'x'});
        expected.push_back(file.name);
    }
    std::vector<std::string> names;
    for (const auto& file : album->assets("Kinds"))
        names.push_back(file.filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const auto asset = album->assetForURL(std::string("assets-library://Kinds/") + file.name);
        ASSERT_TRUE(asset);
        EXPECT_EQ(asset->isPhoto(), file.photo);
    }
}

TEST_F(PhotoLibraryTest, RefusedAccessListsNothingAndURLsNeverLeaveTheLibrary) {
    addPhoto("Trips", "IMG_0001.jpg", {4, 4});
    writeBytes(app.home() / "secret" / "IMG_0001.jpg",
               ImageCodec::jpegData(*Image::fromColor(Color::red(), {2, 2}), 0.9));
    for (const char* url : {"assets-library://../secret/IMG_0001.jpg", "assets-library:///etc/IMG_0001.jpg",
                            "assets-library://Trips/../../secret/IMG_0001.jpg", "file:///tmp/IMG_0001.jpg"})
        EXPECT_FALSE(album->assetForURL(url)) << url;
    EXPECT_TRUE(album->assetForURL("assets-library://Trips/IMG_0001.jpg"));

    album->setAuthorization(PhotoAlbum::Authorization::Denied);
    EXPECT_FALSE(album->groups());
    EXPECT_FALSE(album->assetForURL("assets-library://Trips/IMG_0001.jpg"));
}

// The configuration's answer to the app's access: "denied" refuses it from the start.
TEST(PhotoLibraryAccessTest, TheConfigurationsDeniedRefusesAccess) {
    for (const char* answer : {"allowed", "denied"}) {
        SCOPED_TRACE(answer);
        TestApp app;
        app.context().config().set(PhotoAlbum::kAccessKey, answer);
        const bool denied = std::string(answer) == PhotoAlbum::kAccessDenied;
        EXPECT_EQ(PhotoAlbum::shared()->authorization(),
                  denied ? PhotoAlbum::Authorization::Denied : PhotoAlbum::Authorization::Authorized);
        EXPECT_EQ(PhotoAlbum::shared()->groups().has_value(), !denied);
    }
}

TEST_F(PhotoLibraryTest, SavingAPictureTellsObserversWhichAssetAndAlbumChanged) {
    std::vector<PhotoAlbum::Change> changes;
    auto owner = std::make_shared<int>();
    app.context().notifications().addObserver(owner, PhotoAlbum::kChangedNotification, [&](const Notification& n) {
        changes.push_back(std::any_cast<PhotoAlbum::Change>(n.userInfo));
    });
    auto png = Image::fromData(ImageCodec::pngData(*Image::fromColor(Color::red(), {3, 3})));
    album->saveImage(png, {});
    album->saveImage(png, {});
    app.runLoop().runUntilIdle();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].insertedGroups, std::vector<std::string>{"assets-library://Saved Photos"});
    EXPECT_EQ(changes[0].updatedAssets, std::vector<std::string>{"assets-library://Saved Photos/IMG_0001.png"});
    EXPECT_TRUE(changes[1].insertedGroups.empty());
    EXPECT_EQ(changes[1].updatedAssets, std::vector<std::string>{"assets-library://Saved Photos/IMG_0002.png"});
}

} // namespace
