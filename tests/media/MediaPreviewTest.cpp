#include "media/KWImageSeeViewController.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/WorkInFlight.h"
#include "platform/media/Asset.h"
#include "platform/media/VideoExport.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressHUD.h"
#include "services/KWNotificationNames.h"
#include "services/Singleton.h"
#include "tests/media/AlbumFixture.h"
#include "tests/media/PictureWorkGate.h"
#include "ui/KWMediaFiles.h"

#include <fstream>
#include <thread>

namespace {

using namespace platform;
using Direction = platform::testing::ScreenDriver::ScrollDirection;

// The publish screen (the second screen) with the media preview pushed over it.
class MediaPreviewTest : public AlbumFixture {
protected:
    MediaPreviewTest() {
        app.context().notifications().addObserver(owner, KWMediaHandOverNotification,
                                                  [this](const Notification&) { ++handOvers; });
        auto record = Singleton::getInstance();
        record->setArray2(std::nullopt);
        record->setArr1(std::nullopt);
        record->setAddImageArray2(std::nullopt);
        record->setVideoUrl2("");
    }
    // As the openers do: the view is loaded (made white) before the media are given.
    std::shared_ptr<KWImageSeeViewController> preview(const std::function<void(KWImageSeeViewController&)>& give) {
        auto screen = std::make_shared<KWImageSeeViewController>();
        screen->view()->setBackgroundColor(Color::white());
        give(*screen);
        nav->pushViewController(screen, false);
        driver.runUntilIdle();
        return screen;
    }
    static KWImageSeeViewController::Assets album(std::initializer_list<const char*> names,
                                                  const std::filesystem::path& folder) {
        KWImageSeeViewController::Assets assets;
        for (const char* name : names)
            assets.push_back(Asset::fromFile(folder / name));
        return assets;
    }
    // Taps the upload button and runs until the hand-over or the error HUD.
    void upload(const std::shared_ptr<KWImageSeeViewController>& screen) {
        ASSERT_TRUE(driver.tap("上传按钮")) << driver.lastError();
        ASSERT_TRUE(app.runUntil([&] {
            driver.advance(0.05);
            return handOvers > 0 || driver.hudText() == "视频压缩失败" || top() != screen;
        }));
        driver.runUntilIdle();
    }

    std::shared_ptr<int> owner = std::make_shared<int>();
    int handOvers = 0;
};

TEST_F(MediaPreviewTest, AlbumPhotosArePagedWithTheirCountAndHandedOverAsCopies) {
    auto photos = album({"IMG_0002.jpg", "IMG_0001.jpg", "IMG_0003.jpg"}, cameraRoll());
    auto screen = preview([&](KWImageSeeViewController& s) { s.set_array(photos); });
    EXPECT_EQ(screen->title(), "1/3");
    ASSERT_TRUE(driver.scroll("", Direction::Right)) << driver.lastError();
    EXPECT_EQ(screen->title(), "2/3");
    ASSERT_TRUE(driver.scroll("", Direction::Right));
    ASSERT_TRUE(driver.scroll("", Direction::Right)) << "the last page stays";
    EXPECT_EQ(screen->title(), "3/3");
    ASSERT_TRUE(driver.scroll("", Direction::Left));
    EXPECT_EQ(screen->title(), "2/3");

    upload(screen);
    EXPECT_EQ(handOvers, 1);
    EXPECT_EQ(top(), second);
    auto record = Singleton::getInstance();
    ASSERT_TRUE(record->array2() && record->arr1() && record->addImageArray2());
    ASSERT_EQ(record->array2()->size(), 3u);
    EXPECT_EQ(std::any_cast<std::shared_ptr<Asset>>((*record->array2())[0])->name(), "IMG_0002.jpg");
    ASSERT_EQ(record->arr1()->size(), 3u);
    ASSERT_EQ(record->addImageArray2()->size(), 3u);
    EXPECT_EQ((*record->arr1())[0]->pixelSize().width, Asset::kFullScreenWidth) << "full pictures are attached";
    EXPECT_EQ((*record->addImageArray2())[2]->pixelSize(), (Size{150, 150})) << "thumbnails are only the tiles";

    // The record keeps lists of its own: what the screen or the opener does with theirs afterwards
    // leaves the hand-over as it was.
    photos.clear();
    screen->set_array({});
    EXPECT_EQ(record->array2()->size(), 3u);
}

// The pages are laid out at once and their pictures read on another thread: while the test holds that work
// back, the pages show nothing yet and the main run loop serves what is posted to it; let go, each page shows
// its photo's full-screen picture.
TEST_F(MediaPreviewTest, ThePagesPicturesAreReadOffTheMainThread) {
    auto photos = album({"IMG_0002.jpg", "IMG_0001.jpg", "IMG_0003.jpg"}, cameraRoll());
    auto gate = std::make_unique<PictureWorkGate>();
    auto screen = preview([&](KWImageSeeViewController& s) { s.set_array(photos); });
    EXPECT_EQ(screen->title(), "1/3");
    const auto pages = screen->pager()->subviews();
    ASSERT_EQ(pages.size(), 3u);
    for (const auto& page : pages)
        ASSERT_FALSE(std::dynamic_pointer_cast<ImageView>(page)->image()) << "read on the main thread";
    ASSERT_TRUE(gate->waitForEntered(1));
    EXPECT_NE(gate->threads()[0], std::this_thread::get_id()) << "read on the main thread";
    bool served = false;
    MainQueue::async([&] { served = true; });
    EXPECT_TRUE(app.runUntil([&] { return served; })) << "the main thread waits for the pictures";

    gate->release();
    auto shown = [&](std::size_t i) { return std::dynamic_pointer_cast<ImageView>(pages[i])->image(); };
    ASSERT_TRUE(app.runUntil([&] { return shown(0) && shown(1) && shown(2); }));
    for (std::size_t i = 0; i < 3; ++i) {
        const auto expected = photos[i]->fullScreenImage();
        ASSERT_TRUE(expected);
        EXPECT_EQ(shown(i)->pixelSize(), expected->pixelSize()) << i;
        EXPECT_EQ(*shown(i)->data(), *expected->data()) << i;
    }

    // Shown again (back from a screen over it), the pages show what was read at once, and nothing is read again.
    gate.reset();
    gate = std::make_unique<PictureWorkGate>();
    screen->viewWillAppear(false);
    driver.runUntilIdle();
    const auto again = screen->pager()->subviews();
    ASSERT_EQ(again.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::dynamic_pointer_cast<ImageView>(again[i])->image(), shown(i)) << i;
    EXPECT_TRUE(gate->threads().empty());

    // Gone before its pictures are read, the screen gets none: the work ends without it.
    nav->popViewControllerAnimated(false);
    screen = preview([&](KWImageSeeViewController& s) { s.set_array(photos); });
    ASSERT_TRUE(gate->waitForEntered(1));
    std::weak_ptr<KWImageSeeViewController> gone = screen;
    nav->popViewControllerAnimated(false);
    screen.reset();
    driver.runUntilIdle();
    ASSERT_TRUE(gone.expired());
    gate->release();
    EXPECT_TRUE(app.runUntil([&] { return WorkInFlight::of(app.context())->count() == 0; }));
}

TEST_F(MediaPreviewTest, AnAlbumVideoIsExportedToANewMp4AndHandedOverWithItsThumbnail) {
    // A file of the same second's name is there already: the export takes the next name.
    const auto taken = KWMediaFiles::freePath(KWMediaFiles::timeText(), "mp4");
    std::ofstream(taken) << "someone else's";
    auto record0 = Singleton::getInstance();
    record0->setArray2(Singleton::Items{std::string("earlier")});
    auto screen = preview([&](KWImageSeeViewController& s) { s.set_array(album({"IMG_0004.mp4"}, cameraRoll())); });
    EXPECT_EQ(screen->title(), "1/1");

    upload(screen);
    EXPECT_EQ(handOvers, 1);
    EXPECT_EQ(top(), second);
    EXPECT_FALSE(screen->ownHUD());
    const std::filesystem::path mp4 = record0->videoUrl2();
    EXPECT_EQ(mp4.parent_path(), app.context().sandbox().documents());
    EXPECT_NE(mp4, taken);
    EXPECT_TRUE(VideoExport::duration(mp4));
    std::ifstream kept(taken);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "someone else's");
    ASSERT_TRUE(record0->addImageArray2());
    ASSERT_EQ(record0->addImageArray2()->size(), 1u);
    EXPECT_EQ((*record0->addImageArray2())[0]->pixelSize(), (Size{150, 150}));
    EXPECT_EQ(record0->array2()->size(), 1u) << "a video leaves the photo list alone";
}

TEST_F(MediaPreviewTest, ACameraVideoIsHandedOverWithTheStillItCameWith) {
    const auto movie = app.context().sandbox().tmp() / "capture.mp4";
    ASSERT_EQ(writeTinyVideo(movie), "");
    auto still = VideoExport::still(movie);
    auto screen = preview([&](KWImageSeeViewController& s) {
        s.setVideoUrl("file://" + movie.string());
        s.set_image(still);
    });
    upload(screen);
    auto record = Singleton::getInstance();
    EXPECT_EQ(handOvers, 1);
    EXPECT_TRUE(record->videoUrl2().ends_with(".mp4"));
    EXPECT_NE(record->videoUrl2(), movie.string());
    ASSERT_TRUE(record->addImageArray2());
    EXPECT_EQ(*record->addImageArray2(), Singleton::Images{still});
    EXPECT_FALSE(record->arr1()) << "the still is not a picture to attach";
}

TEST_F(MediaPreviewTest, AFailedExportTakesItsHUDDownAndSaysSo) {
    std::ofstream(cameraRoll() / "IMG_0004.mp4", std::ios::trunc) << "broken";
    auto screen = preview([&](KWImageSeeViewController& s) { s.set_array(album({"IMG_0004.mp4"}, cameraRoll())); });
    upload(screen);
    EXPECT_EQ(driver.hudText(), "视频压缩失败");
    EXPECT_FALSE(screen->ownHUD());
    EXPECT_EQ(handOvers, 0);
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(Singleton::getInstance()->videoUrl2(), "");
}

TEST_F(MediaPreviewTest, ACameraPhotoIsBothTileAndPicture) {
    auto picture = Image::fromColor(Color::red(), {640, 480});
    auto screen = preview([&](KWImageSeeViewController& s) { s.set_image(picture); });
    EXPECT_EQ(screen->title(), "1/1");
    upload(screen);
    auto record = Singleton::getInstance();
    EXPECT_EQ(handOvers, 1);
    EXPECT_EQ(record->arr1(), Singleton::Images{picture});
    EXPECT_EQ(record->addImageArray2(), Singleton::Images{picture});
}

} // namespace
