/*
 * Pushes the pickers onto the fixture's stack above the publish screen and checks what reaches it.
 * Three outputs are checked: the hand-over notification counted by the fixture's observer, the
 * delegate callback recorded by PickListener, and the lists in the Singleton record. A test picks
 * through the driver, presses done with btnAction(104) or a tap, and drains the run loop before
 * checking, so the hand-over, any alert and the pop back to publish have happened by then. Limits,
 * refused access, an unreadable photo, a video that fails to export and pickers made by name
 * through the screen registry are covered too.
 */
#include "media/FenkAssetsPickerController.h"
#include "media/FenkAssetsPickerControllerOne.h"
#include "media/KWImageSeeViewController.h"
#include "media/MediaScreens.h"
#include "platform/core/Context.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/NavigationBar.h"
#include "services/KWNotificationNames.h"
#include "services/Singleton.h"
#include "tests/media/AlbumFixture.h"
#include "ui/KWScreenRegistry.h"

#include <fstream>

using namespace platform;

namespace {

// A publish screen stand-in (the second screen) with a picker pushed over it.
class AlbumPickerTest : public AlbumFixture {
protected:
    AlbumPickerTest() {
        // Each KWMediaHandOverNotification posted in the app's context adds one to handOvers.
        app.context().notifications().addObserver(owner, KWMediaHandOverNotification,
                                                  [this](const Notification&) { ++handOvers; });
    }
    // A reference to the fixture's second screen, so publish and second are the same pointer.
    std::shared_ptr<platform::ViewController>& publish = second;
    // Used only as the observer's identity when registering with the notification centre.
    std::shared_ptr<int> owner = std::make_shared<int>();
    int handOvers = 0;
};

// Records what the picker tells its opener, and whether the hand-over had happened by then.
class PickListener : public FenkAssetsPickerControllerDelegate {
public:
    // Keeps a reference to the fixture's counter, not a copy, so each callback reads the count as
    // it is at that moment. The listener must not outlive the fixture.
    explicit PickListener(const int& handOvers) : handOvers_(handOvers) {}
    void FenkAssetsPickerControllerDidFinishPickingAssets(FenkAssetsPickerController&,
                                                          const std::vector<std::shared_ptr<Asset>>& assets) override {
        std::vector<std::string> names;
        for (const auto& a : assets)
            names.push_back(a->name());
        // Records the picked names in the order given, with the number of hand-overs seen so far.
        told.push_back({names, handOvers_});
    }
    struct Told {
        std::vector<std::string> names;
        int handOversBefore;
    };
    std::vector<Told> told;

private:
    const int& handOvers_;
};

TEST_F(AlbumPickerTest, PhotosAreHandedOverOnceInPickOrderAsFullPicturesAlsoForTheTiles) {
    auto picker = open<FenkAssetsPickerController>(100, 0);
    auto listener = std::make_shared<PickListener>(handOvers);
    picker->setDelegate(listener);
    ASSERT_EQ(picker->assets().size(), 3u) << "photo mode lists the photos only, newest first";
    EXPECT_EQ(picker->assets()[0]->name(), "IMG_0003.jpg");

    picker->btnAction(104);
    EXPECT_EQ(handOvers, 0) << "nothing picked: done does nothing";
    EXPECT_TRUE(listener->told.empty());
    // Picked in an order (3, 1, 2) that differs from the list's order (3, 2, 1). The checks below
    // can then tell pick order from list order.
    for (const char* name : {"IMG_0003.jpg", "IMG_0001.jpg", "IMG_0002.jpg"})
        ASSERT_TRUE(driver.choosePhoto(name)) << driver.lastError();
    EXPECT_TRUE(driver.isShowing("3"));
    picker->btnAction(104);
    driver.runUntilIdle();
    ASSERT_EQ(handOvers, 1);
    ASSERT_EQ(listener->told.size(), 1u);
    EXPECT_EQ(listener->told[0].names, (std::vector<std::string>{"IMG_0003.jpg", "IMG_0001.jpg", "IMG_0002.jpg"}));
    // Zero at callback time: the delegate is called before the hand-over notification is posted.
    EXPECT_EQ(listener->told[0].handOversBefore, 0) << "the opener hears first";
    auto record = Singleton::getInstance();
    // All three lists are checked to exist before any of them is dereferenced.
    ASSERT_TRUE(record->array2() && record->arr1() && record->addImageArray2());
    ASSERT_EQ(record->array2()->size(), 3u);
    // array2 holds std::any values. any_cast throws if one holds something other than a
    // shared_ptr<Asset>.
    EXPECT_EQ(std::any_cast<std::shared_ptr<Asset>>((*record->array2())[0])->name(), "IMG_0003.jpg");
    EXPECT_EQ(std::any_cast<std::shared_ptr<Asset>>((*record->array2())[1])->name(), "IMG_0001.jpg");
    ASSERT_EQ(record->arr1()->size(), 3u);
    EXPECT_EQ((*record->arr1())[0]->pixelSize().width, 640) << "full pictures are attached";
    ASSERT_EQ(record->addImageArray2()->size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ((*record->addImageArray2())[i], (*record->arr1())[i]) << "the tiles are the full pictures";
    EXPECT_EQ(nav->topViewController(), publish);
}

// A photo that cannot be used (a file past any camera: a PNG bomb) is named in an alert and left out of
// what the publish screen is handed, both from the picker's done button and from its preview's; the
// other photo goes on with its own tile.
TEST_F(AlbumPickerTest, APhotoThatCannotBeUsedIsNamedAndLeftOutOfTheHandOver) {
    writePngBomb(cameraRoll() / "BOMB_0001.png", 30000);
    // The album is told it changed, so pickers opened afterwards list the new file.
    PhotoAlbum::shared()->notifyChange();
    for (const bool throughPreview : {false, true}) {
        SCOPED_TRACE(throughPreview ? "preview" : "done");
        // Each pass returns to publish first, so both passes start from the same stack.
        nav->popToViewController(publish, false);
        auto picker = open<FenkAssetsPickerController>(100, 0);
        for (const char* name : {"BOMB_0001.png", "IMG_0002.jpg"})
            ASSERT_TRUE(driver.choosePhoto(name)) << driver.lastError();
        const int before = handOvers;
        if (throughPreview) {
            // Tag 102 opens the preview screen. checkFileIsExit is then called on it to take the
            // hand-over path from there.
            picker->btnAction(102);
            driver.runUntilIdle();
            auto preview = std::dynamic_pointer_cast<KWImageSeeViewController>(top());
            ASSERT_TRUE(preview);
            preview->checkFileIsExit();
        } else {
            picker->btnAction(104);
        }
        driver.runUntilIdle();
        EXPECT_EQ(driver.alertText(), "提示 / 图片 BOMB_0001.png 无法读取，已略过");
        // The alert is dismissed before counting, and exactly one hand-over is expected
        // afterwards.
        ASSERT_TRUE(driver.tapAlertButton("好的"));
        ASSERT_EQ(handOvers, before + 1);
        auto record = Singleton::getInstance();
        ASSERT_TRUE(record->array2() && record->arr1() && record->addImageArray2());
        // Only the readable photo is left in each list; the unreadable one is dropped from all
        // three.
        ASSERT_EQ(record->array2()->size(), 1u);
        EXPECT_EQ(std::any_cast<std::shared_ptr<Asset>>((*record->array2())[0])->name(), "IMG_0002.jpg");
        ASSERT_EQ(record->arr1()->size(), 1u);
        ASSERT_TRUE((*record->arr1())[0]);
        EXPECT_EQ((*record->arr1())[0]->pixelSize().width, 640);
        ASSERT_EQ(record->addImageArray2()->size(), 1u);
        EXPECT_TRUE((*record->addImageArray2())[0]);
    }
}

// Under an opaque bar (the app's own navigation controllers) the screen is laid out below the bar, 64 points
// shorter than when it was made: the bottom bar moves up with the screen's bottom edge and stays tappable.
TEST_F(AlbumPickerTest, TheBottomBarStaysOnScreenUnderAnOpaqueNavigationBar) {
    nav->navigationBar()->setTranslucent(false);
    open<FenkAssetsPickerController>(9, 1);
    ASSERT_TRUE(driver.choosePhoto("IMG_0002.jpg")) << driver.lastError();
    EXPECT_TRUE(driver.isShowing("1")) << "the selection badge";
    // The done button is found by its label text, so the tap goes through hit-testing and fails if
    // the bar has moved off screen.
    ASSERT_TRUE(driver.tap("完成")) << driver.lastError();
    driver.runUntilIdle();
    EXPECT_EQ(handOvers, 1);
    EXPECT_EQ(top(), publish);
}

TEST_F(AlbumPickerTest, TheLimitStopsTheSelectionAndRefusedAccessShowsItself) {
    // Video-only limits: the picker lists just the fixture's one video.
    auto picker = open<FenkAssetsPickerController>(0, 1);
    ASSERT_EQ(picker->assets().size(), 1u);
    EXPECT_TRUE(driver.choosePhoto("IMG_0004.mp4"));
    // A second picker is pushed over the first. The driver's choices go to the picker now on top.
    auto other = open<FenkAssetsPickerController>(2, 0);
    EXPECT_TRUE(driver.choosePhoto("IMG_0001.jpg"));
    EXPECT_TRUE(driver.choosePhoto("IMG_0002.jpg"));
    // The third choice is refused because two photos already meet the limit of 2.
    EXPECT_FALSE(driver.choosePhoto("IMG_0003.jpg")) << "at the limit";
    EXPECT_EQ(other->selectedAssets().size(), 2u);

    PhotoAlbum::shared()->setAuthorization(PhotoAlbum::Authorization::Denied);
    auto refused = open<FenkAssetsPickerController>(100, 0);
    EXPECT_TRUE(refused->assets().empty());
    EXPECT_TRUE(driver.isShowing("Not Allowed"));
}

TEST_F(AlbumPickerTest, AVideoThatCannotBeExportedTakesItsHUDAwayAndSaysSo) {
    auto video = cameraRoll() / "IMG_0004.mp4";
    // The video is overwritten with a few text bytes, so exporting it cannot succeed.
    std::ofstream(video, std::ios::trunc) << "broken";
    auto picker = open<FenkAssetsPickerController>(0, 1);
    ASSERT_TRUE(driver.choosePhoto("IMG_0004.mp4"));
    picker->btnAction(104);
    driver.runUntilIdle();
    EXPECT_FALSE(picker->ownHUD());
    // The failure is shown by the driver's HUD, the picker keeps none, and nothing is handed over.
    EXPECT_EQ(driver.hudText(), "视频压缩失败");
    EXPECT_EQ(handOvers, 0);
}

TEST_F(AlbumPickerTest, AVideoIsExportedOnceAndHandedOverWithItsStill) {
    auto picker = open<FenkAssetsPickerController>(0, 1);
    ASSERT_TRUE(driver.choosePhoto("IMG_0004.mp4"));
    picker->btnAction(104);
    // Done is pressed twice, but only one hand-over is expected.
    picker->btnAction(104);
    // The export finishes asynchronously, so the app is run until the first hand-over arrives.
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
    // Done with nothing picked leaves sendFlag false. It becomes true only after a photo is chosen
    // and done is pressed again.
    EXPECT_FALSE(picker->sendFlag()) << "the guard is set only once something is picked";
    ASSERT_TRUE(driver.choosePhoto("IMG_0001.jpg"));
    picker->btnAction(104);
    EXPECT_TRUE(picker->sendFlag());
}

} // namespace

namespace {

// Openers that make the pickers by name pass the two limits as properties.
TEST_F(AlbumPickerTest, PickersMadeByNameTakeTheOpenersLimits) {
    KWScreenRegistry registry;
    registerMediaScreens(registry);
    for (const char* name : {"FenkAssetsPickerController", "FenkAssetsPickerControllerOne"}) {
        // Both names must yield a FenkAssetsPickerCore, the type whose limits and assets are
        // checked.
        auto photos = std::dynamic_pointer_cast<FenkAssetsPickerCore>(
            registry.make(name, {{"maximumNumberOfSelectionPhoto", 100}, {"maximumNumberOfSelectionVideo", 0}}));
        ASSERT_TRUE(photos) << name;
        nav->pushViewController(photos, false);
        // With photo limits of 100 and 0 videos the overall limit is 100. With 0 photos and 1
        // video it is 1, and only the video is listed.
        EXPECT_EQ(photos->maximumNumberOfSelection(), 100) << name;
        EXPECT_EQ(photos->assets().size(), 3u) << name;
        auto video = std::dynamic_pointer_cast<FenkAssetsPickerCore>(
            registry.make(name, {{"maximumNumberOfSelectionPhoto", 0}, {"maximumNumberOfSelectionVideo", 1}}));
        nav->pushViewController(video, false);
        EXPECT_EQ(video->maximumNumberOfSelection(), 1) << name;
        ASSERT_EQ(video->assets().size(), 1u) << name;
        EXPECT_FALSE(video->assets()[0]->isPhoto());
    }
}

} // namespace
