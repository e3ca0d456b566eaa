#include "media/FenkAssetsPickerController.h"
#include "media/FenkGroupPickerView.h"
#include "media/KWStudentUpMode.h"
#include "platform/media/Asset.h"
#include "platform/ui/TableView.h"
#include "tests/media/AlbumFixture.h"
#include "ui/KWMediaFiles.h"

#include <fstream>

namespace {

using namespace platform;

class AlbumDropDownTest : public AlbumFixture {
protected:
    double screenHeight() const { return DeviceProfile::current().screenBounds().height(); }
};

TEST_F(AlbumDropDownTest, SlidesDownOnTheClockAndBackUp) {
    auto groups = std::make_shared<FenkGroupPickerView::Groups>();
    auto dropDown = FenkGroupPickerView::initWithGroups(groups);
    EXPECT_EQ(dropDown->frame(), (Rect{0, -screenHeight(), 320, screenHeight()}));
    EXPECT_FALSE(dropDown->isOpen());

    dropDown->toggle();
    EXPECT_TRUE(dropDown->isOpen());
    EXPECT_EQ(dropDown->frame().y(), 5) << "first past its place";
    driver.advance(0.25);
    EXPECT_EQ(dropDown->frame().y(), 0) << "then back to the top";
    driver.advance(0.15);

    dropDown->toggle();
    EXPECT_FALSE(dropDown->isOpen());
    EXPECT_EQ(dropDown->frame().y(), -screenHeight());
    dropDown->show();
    driver.advance(0.4);
    dropDown->dismiss(false);
    EXPECT_EQ(dropDown->frame().y(), -screenHeight());
    EXPECT_FALSE(dropDown->isOpen());
}

TEST_F(AlbumDropDownTest, ARowTapReportsItsIndexAndTheListFollowsThePickersGroups) {
    std::filesystem::create_directories(app.context().sandbox().media() / "Holiday");
    writeBluePhoto(app.context().sandbox().media() / "Holiday" / "IMG_0001.jpg", {300, 200});
    auto picker = open<FenkAssetsPickerController>(100, 0);
    auto dropDown = picker->groupPicker();
    ASSERT_EQ(dropDown->tableView()->numberOfRowsInSection(0), 2);

    ASSERT_TRUE(driver.tapTag(103)) << driver.lastError();
    driver.advance(0.4);
    EXPECT_TRUE(dropDown->isOpen());
    ASSERT_TRUE(driver.tap("Holiday")) << driver.lastError();
    driver.advance(0.3);
    EXPECT_FALSE(dropDown->isOpen()) << "the picker closes the list";
    ASSERT_EQ(picker->assets().size(), 1u);
    EXPECT_EQ(picker->title(), "Holiday");

    // Without a receiver a row tap does nothing.
    auto bare = FenkGroupPickerView::initWithGroups(std::make_shared<FenkGroupPickerView::Groups>());
    bare->didSelectRowAtIndexPath(*bare->tableView(), IndexPath::forRow(0, 0));
    EXPECT_FALSE(bare->isOpen());
}

TEST_F(AlbumDropDownTest, ThePickerFollowsAlbumChangesAndKeepsWhatWasPicked) {
    auto picker = open<FenkAssetsPickerController>(100, 0);
    ASSERT_TRUE(driver.choosePhoto("IMG_0002.jpg"));
    // A new photo: the asset and its album are updated.
    writeBluePhoto(cameraRoll() / "IMG_0005.jpg", {640, 480});
    PhotoAlbum::shared()->notifyChange(PhotoAlbum::Change{{Asset::fromFile(cameraRoll() / "IMG_0005.jpg")->url()},
                                                          {PhotoAlbum::groupUrl(PhotoAlbum::kSavedPhotos)},
                                                          {},
                                                          {}});
    driver.runUntilIdle();
    ASSERT_EQ(picker->assets().size(), 4u);
    EXPECT_EQ(picker->assets()[0]->name(), "IMG_0005.jpg");
    ASSERT_EQ(picker->selectedAssets().size(), 1u);
    EXPECT_EQ(picker->selectedAssets()[0]->name(), "IMG_0002.jpg");
    EXPECT_TRUE(driver.choosePhoto("IMG_0005.jpg")) << "the new photo can be picked";

    // A new album shows in the drop-down.
    std::filesystem::create_directories(app.context().sandbox().media() / "Screenshots");
    writeBluePhoto(app.context().sandbox().media() / "Screenshots" / "IMG_0001.jpg", {300, 200});
    PhotoAlbum::Change added;
    added.insertedGroups.push_back("Screenshots");
    PhotoAlbum::shared()->notifyChange(added);
    driver.runUntilIdle();
    EXPECT_EQ(picker->groupPicker()->tableView()->numberOfRowsInSection(0), 2);
}

TEST_F(AlbumDropDownTest, ThePickerEmptiesTheHandInRecordAsItComesIntoView) {
    auto record = KWStudentUpMode::shareInstance();
    record->set_videoUrl("/x.mp4");
    record->set_audioUrl("/x.mp3");
    record->set_array({std::string("x")});
    open<FenkAssetsPickerController>(100, 0);
    EXPECT_EQ(record->_videoUrl(), "");
    EXPECT_EQ(record->_audioUrl(), "");
    EXPECT_TRUE(record->_array().empty());
}

// Names stamped to the second: a name already taken gets the next free suffix; nothing is overwritten.
TEST_F(AlbumDropDownTest, FileNamesOfTheSameSecondGetASuffix) {
    const auto stem = KWMediaFiles::timeText();
    EXPECT_EQ(stem.size(), 14u);
    const auto first = KWMediaFiles::freePath(stem, "mp4");
    EXPECT_EQ(first, app.context().sandbox().documents() / (stem + ".mp4"));
    std::ofstream(first) << "one";
    const auto second = KWMediaFiles::freePath(stem, "mp4");
    EXPECT_EQ(second.filename(), stem + "-1.mp4");
    std::ofstream(second) << "two";
    EXPECT_EQ(KWMediaFiles::freePath(stem, "mp4").filename(), stem + "-2.mp4");
    EXPECT_EQ(KWMediaFiles::freePath(stem, "jpg").filename(), stem + ".jpg") << "per extension";
}

} // namespace
