#include "media/FenkAssetsPickerController.h"
#include "media/FenkGroupPickerView.h"
#include "media/FenkGroupViewCell.h"
#include "media/KWStudentUpMode.h"
#include "platform/media/Asset.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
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

// Rows leave the view and come back in cells other rows had: each shows its own album, and an album
// without a poster (an empty camera roll) shows none.
TEST_F(AlbumDropDownTest, ScrolledBackRowsShowTheirOwnAlbumsPosterOrNone) {
    for (const auto& entry : std::filesystem::directory_iterator(cameraRoll()))
        std::filesystem::remove(entry.path());
    for (int i = 1; i <= 8; ++i) {
        const auto album = app.context().sandbox().media() / ("Album " + std::to_string(i));
        std::filesystem::create_directories(album);
        writeBluePhoto(album / "IMG_0001.jpg", {300, 200});
    }
    auto picker = open<FenkAssetsPickerController>(100, 0);
    auto table = picker->groupPicker()->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 9);
    ASSERT_TRUE(driver.tapTag(103)) << driver.lastError();
    driver.advance(0.4);

    auto readRows = [&](const char* when) {
        const auto rows = table->indexPathsForVisibleRows();
        ASSERT_FALSE(rows.empty()) << when;
        for (const auto& path : rows) {
            auto cell = table->cellForRowAtIndexPath(path);
            ASSERT_TRUE(cell) << when;
            const std::string name = cell->textLabel()->text();
            if (path.row == 0) {
                EXPECT_EQ(name, "Saved Photos") << when;
                EXPECT_EQ(cell->detailTextLabel()->text(), "0") << when;
                EXPECT_FALSE(cell->imageView()->image()) << when << ": the empty camera roll has no poster";
            } else {
                EXPECT_EQ(name, "Album " + std::to_string(path.row)) << when;
                EXPECT_EQ(cell->detailTextLabel()->text(), "1") << when;
                ASSERT_TRUE(cell->imageView()->image()) << when << ": " << name;
                EXPECT_EQ(cell->imageView()->image()->size().height, 78) << when << ": " << name;
            }
        }
    };
    readRows("at first");
    ASSERT_TRUE(driver.scroll("Album 1", platform::testing::ScreenDriver::ScrollDirection::Down, 2000))
        << driver.lastError();
    EXPECT_FALSE(table->cellForRowAtIndexPath(IndexPath::forRow(0, 0))) << "the first row went out of view";
    readRows("at the bottom");
    ASSERT_TRUE(driver.scroll("Album 8", platform::testing::ScreenDriver::ScrollDirection::Up, 2000))
        << driver.lastError();
    ASSERT_TRUE(table->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    readRows("back at the top");
}

// The list is laid over the bottom bar, with rounded corners and without separators; the album on show
// carries the check mark, in the list's own font.
TEST_F(AlbumDropDownTest, TheOpenListCoversTheBottomBarAndChecksTheAlbumOnShow) {
    std::filesystem::create_directories(app.context().sandbox().media() / "Holiday");
    writeBluePhoto(app.context().sandbox().media() / "Holiday" / "IMG_0001.jpg", {300, 200});
    auto picker = open<FenkAssetsPickerController>(100, 0);
    auto dropDown = picker->groupPicker();
    const auto& shown = picker->view()->subviews();
    auto place = [&](const View* v) {
        return std::find_if(shown.begin(), shown.end(), [&](const auto& s) { return s.get() == v; }) - shown.begin();
    };
    auto done = driver.find("完成");
    ASSERT_TRUE(done);
    EXPECT_GT(place(dropDown.get()), place(done->superviewPtr())) << "the list lies above the bottom bar";
    EXPECT_EQ(dropDown->layer().cornerRadius, 4);
    auto table = dropDown->tableView();
    EXPECT_EQ(table->separatorStyle(), CellSeparatorStyle::None);
    EXPECT_EQ(table->contentInset().top, 1);
    EXPECT_EQ(table->autoresizingMask(), Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    const Rect closed = dropDown->frame();
    dropDown->setFrame({0, closed.y(), 320, 400});
    EXPECT_EQ(table->frame().height(), 336) << "the list follows the view's height";
    dropDown->setFrame(closed);

    ASSERT_TRUE(driver.tapTag(103));
    driver.advance(0.4);
    auto row = [&](int i) {
        return std::dynamic_pointer_cast<FenkGroupViewCell>(table->cellForRowAtIndexPath(IndexPath::forRow(i, 0)));
    };
    ASSERT_TRUE(row(0) && row(1));
    EXPECT_EQ(row(0)->textLabel()->font(), Font::named("AppleSDGothicNeo-Medium", 17));
    EXPECT_EQ(row(0)->detailTextLabel()->font(), Font::named("AppleSDGothicNeo-Medium", 11));
    EXPECT_TRUE(row(0)->accessoryView()->isVisibleInTree()) << "the camera roll is on show";
    EXPECT_FALSE(row(1)->accessoryView()->isVisibleInTree());
    ASSERT_TRUE(driver.tap("Holiday")) << driver.lastError();
    driver.advance(0.3);
    EXPECT_FALSE(row(0)->accessoryView()->isVisibleInTree());
    EXPECT_TRUE(row(1)->accessoryView()->isVisibleInTree());
    EXPECT_EQ(row(1)->selectionStyle(), CellSelectionStyle::None);
}

// The title button carries the album's name with the arrow to its right; the arrow turns half round while
// the list is open, whichever way it opened or closed.
TEST_F(AlbumDropDownTest, TheTitlesArrowTurnsWithTheList) {
    auto picker = open<FenkAssetsPickerController>(100, 0);
    auto title = std::dynamic_pointer_cast<Button>(driver.findByTag(103));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->currentTitle(), "Saved Photos");
    EXPECT_EQ(picker->title(), "Saved Photos");
    auto arrow = title->imageView();
    ASSERT_TRUE(arrow->image());
    title->layoutIfNeeded();
    EXPECT_GE(arrow->frame().x(), title->titleLabel()->frame().maxX() - 0.5) << "right of the name";
    EXPECT_TRUE(arrow->transform().isIdentity());
    auto halfTurned = [&] {
        return std::abs(arrow->transform().a + 1) < 1e-9 && std::abs(arrow->transform().d + 1) < 1e-9;
    };

    ASSERT_TRUE(driver.tapTag(103));
    EXPECT_TRUE(halfTurned()) << "open";
    driver.advance(0.4);
    ASSERT_TRUE(driver.tapTag(103));
    EXPECT_TRUE(arrow->transform().isIdentity()) << "closed";
    driver.advance(0.4);
    ASSERT_TRUE(driver.tapBack());
    EXPECT_TRUE(picker->groupPicker()->isOpen()) << "the first back tap opens the list";
    EXPECT_TRUE(halfTurned());
    driver.advance(0.4);
    ASSERT_TRUE(picker->groupPicker()->tableView()->tapRow(IndexPath::forRow(0, 0)));
    EXPECT_FALSE(picker->groupPicker()->isOpen());
    EXPECT_TRUE(arrow->transform().isIdentity()) << "a chosen album closes the list";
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
