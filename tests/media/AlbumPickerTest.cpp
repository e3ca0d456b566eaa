#include "media/FenkAssetsPickerController.h"
#include "media/FenkAssetsPickerControllerOne.h"
#include "platform/core/Context.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Sandbox.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "services/KWNotificationNames.h"
#include "services/Singleton.h"
#include "tests/support/TestApp.h"
#include "tests/support/TinyVideo.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform;

namespace {

// A publish screen stand-in with a picker pushed over it, and an album of three photos and a video.
class AlbumPickerTest : public ::testing::Test {
protected:
    AlbumPickerTest() {
        EXPECT_TRUE(Application::shared().launch(std::make_shared<ApplicationDelegate>()));
        auto camera = app.context().sandbox().media() / PhotoAlbum::kSavedPhotos;
        std::filesystem::create_directories(camera);
        const char* names[] = {"IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg"};
        for (int i = 0; i < 3; ++i) {
            auto bytes = ImageCodec::jpegData(*Image::fromColor(Color::blue(), {800.0 + i, 600}), 0.9);
            std::ofstream(camera / names[i], std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        EXPECT_EQ(writeTinyVideo(camera / "IMG_0004.mp4"), "");
        // The publish screen is the second screen of its tab's stack.
        nav->initWithRootViewController(std::make_shared<ViewController>());
        nav->pushViewController(publish, false);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        app.context().notifications().addObserver(owner, KWMediaHandOverNotification, [this](const Notification&) { ++handOvers; });
    }
    template <class Picker> std::shared_ptr<Picker> open(int photos, int videos) {
        auto picker = std::make_shared<Picker>();
        picker->setMaximumNumberOfSelectionPhoto(photos);
        picker->setMaximumNumberOfSelectionVideo(videos);
        nav->pushViewController(picker, false);
        driver.runUntilIdle();
        return picker;
    }

    TestApp app;
    std::shared_ptr<Window> window = std::make_shared<Window>(DeviceProfile::current().screenBounds());
    std::shared_ptr<ViewController> publish = std::make_shared<ViewController>();
    std::shared_ptr<NavigationController> nav = std::make_shared<NavigationController>();
    platform::testing::ScreenDriver driver;
    std::shared_ptr<int> owner = std::make_shared<int>();
    int handOvers = 0;
};

TEST_F(AlbumPickerTest, PhotosAreHandedOverOnceInPickOrderAsFullPicturesWithThumbnailTiles) {
    auto picker = open<FenkAssetsPickerController>(100, 0);
    ASSERT_EQ(picker->assets().size(), 3u) << "photo mode lists the photos only, newest first";
    EXPECT_EQ(picker->assets()[0]->name(), "IMG_0003.jpg");

    picker->btnAction(104);
    EXPECT_EQ(handOvers, 0) << "nothing picked: done does nothing";
    for (const char* name : {"IMG_0003.jpg", "IMG_0001.jpg", "IMG_0002.jpg"})
        ASSERT_TRUE(driver.choosePhoto(name)) << driver.lastError();
    EXPECT_TRUE(driver.isShowing("3"));
    picker->btnAction(104);
    driver.runUntilIdle();
    ASSERT_EQ(handOvers, 1);
    auto record = Singleton::getInstance();
    ASSERT_TRUE(record->array2() && record->arr1() && record->addImageArray2());
    ASSERT_EQ(record->array2()->size(), 3u);
    EXPECT_EQ(std::any_cast<std::shared_ptr<Asset>>((*record->array2())[0])->name(), "IMG_0003.jpg");
    EXPECT_EQ(std::any_cast<std::shared_ptr<Asset>>((*record->array2())[1])->name(), "IMG_0001.jpg");
    ASSERT_EQ(record->arr1()->size(), 3u);
    EXPECT_EQ((*record->arr1())[0]->pixelSize().width, 640) << "full pictures are attached";
    EXPECT_EQ((*record->addImageArray2())[0]->pixelSize(), (Size{150, 150})) << "thumbnails are the tiles";
    EXPECT_EQ(nav->topViewController(), publish);
}

TEST_F(AlbumPickerTest, TheLimitStopsTheSelectionAndRefusedAccessShowsItself) {
    auto picker = open<FenkAssetsPickerController>(0, 1);
    ASSERT_EQ(picker->assets().size(), 1u);
    EXPECT_TRUE(driver.choosePhoto("IMG_0004.mp4"));
    auto other = open<FenkAssetsPickerController>(2, 0);
    EXPECT_TRUE(driver.choosePhoto("IMG_0001.jpg"));
    EXPECT_TRUE(driver.choosePhoto("IMG_0002.jpg"));
    EXPECT_FALSE(driver.choosePhoto("IMG_0003.jpg")) << "at the limit";
    EXPECT_EQ(other->selectedAssets().size(), 2u);

    PhotoAlbum::shared()->setAuthorization(PhotoAlbum::Authorization::Denied);
    auto refused = open<FenkAssetsPickerController>(100, 0);
    EXPECT_TRUE(refused->assets().empty());
    EXPECT_TRUE(driver.isShowing("Not Allowed"));
}

TEST_F(AlbumPickerTest, AVideoThatCannotBeExportedTakesItsHUDAwayAndSaysSo) {
    auto video = app.context().sandbox().media() / PhotoAlbum::kSavedPhotos / "IMG_0004.mp4";
    std::ofstream(video, std::ios::trunc) << "broken";
    auto picker = open<FenkAssetsPickerController>(0, 1);
    ASSERT_TRUE(driver.choosePhoto("IMG_0004.mp4"));
    picker->btnAction(104);
    driver.runUntilIdle();
    EXPECT_FALSE(picker->ownHUD());
    EXPECT_EQ(driver.hudText(), "视频压缩失败");
    EXPECT_EQ(handOvers, 0);
}

TEST_F(AlbumPickerTest, AVideoIsExportedOnceAndHandedOverWithItsStill) {
    auto picker = open<FenkAssetsPickerController>(0, 1);
    ASSERT_TRUE(driver.choosePhoto("IMG_0004.mp4"));
    picker->btnAction(104);
    picker->btnAction(104);
    ASSERT_TRUE(app.runUntil([&] { return handOvers > 0; }));
    driver.runUntilIdle();
    EXPECT_EQ(handOvers, 1);
    auto record = Singleton::getInstance();
    EXPECT_TRUE(record->videoUrl2().ends_with(".mp4"));
    EXPECT_TRUE(std::filesystem::exists(record->videoUrl2()));
    ASSERT_TRUE(record->addImageArray2());
    EXPECT_EQ(record->addImageArray2()->size(), 1u);
}

TEST_F(AlbumPickerTest, DoneWithNothingPickedLeavesTheAnswerPickerUsable) {
    auto picker = open<FenkAssetsPickerControllerOne>(100, 0);
    picker->btnAction(104);
    EXPECT_FALSE(picker->sendFlag()) << "the guard is set only once something is picked";
    ASSERT_TRUE(driver.choosePhoto("IMG_0001.jpg"));
    picker->btnAction(104);
    EXPECT_TRUE(picker->sendFlag());
}

} // namespace
