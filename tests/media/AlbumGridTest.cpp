// The album picker's grid on a camera roll of many photos: cells and thumbnails only for what is in view, and
// a person scrolling to reach photos further on.
#include "media/FenkAssetsPickerController.h"
#include "media/FenkAssetsPickerControllerOne.h"
#include "media/FenkAssetsViewCell.h"
#include "platform/media/Asset.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/media/ThumbnailStore.h"
#include "platform/ui/ImageView.h"
#include "tests/media/AlbumFixture.h"
#include "ui/KWPhotoGridView.h"

#include <fmt/format.h>

#include <cmath>
#include <set>

namespace {

using namespace platform;
using Direction = platform::testing::ScreenDriver::ScrollDirection;

constexpr std::size_t kPhotos = 203; // the fixture's three and 200 more

class AlbumGridTest : public AlbumFixture {
protected:
    AlbumGridTest() {
        for (int i = 5; i <= 204; ++i)
            writeBluePhoto(cameraRoll() / fmt::format("IMG_{:04}.jpg", i), {640, 480});
        const auto before = ImageCodec::moduleCalls();
        picker = open<FenkAssetsPickerController>(100, 0);
        openingDecodes = ImageCodec::moduleCalls() - before;
        grid = picker->collectionView();
    }
    static std::size_t thumbnailsKept() { return PhotoAlbum::shared()->thumbnails().size(); }

    // The cells on screen, each checked to sit where its asset's place in the grid is and to show that asset.
    std::set<std::string> shownNames() const {
        std::set<std::string> names;
        const auto cells = driver.findAllOfType<FenkAssetsViewCell>();
        for (const auto& cell : cells) {
            auto index = grid->indexForCell(cell.get());
            EXPECT_TRUE(index) << "a cell on screen belongs to an item";
            if (!index)
                continue;
            EXPECT_EQ(cell->asset(), picker->assets()[*index]);
            const Rect place = grid->rectForItem(*index);
            // Centre and size: a picked cell may be in its bounce, scaled.
            EXPECT_EQ(cell->center(), (Point{place.x() + place.width() / 2, place.y() + place.height() / 2}));
            EXPECT_EQ(cell->bounds().size, place.size);
            names.insert(cell->asset()->name());
        }
        EXPECT_EQ(names.size(), cells.size()) << "no asset on two cells";
        return names;
    }
    bool marked(const std::string& name) const {
        for (const auto& cell : driver.findAllOfType<FenkAssetsViewCell>())
            if (cell->asset()->name() == name)
                return cell->isSelected() && cell->checkedMark()->isVisibleInTree();
        ADD_FAILURE() << name << " is not in view";
        return false;
    }
    std::size_t rowsInView() const { return std::size_t(std::ceil((grid->bounds().height() + 1) / 79.0)) + 1; }

    std::shared_ptr<FenkAssetsPickerController> picker;
    std::shared_ptr<KWPhotoGridView> grid;
    std::size_t openingDecodes = 0;
};

TEST_F(AlbumGridTest, OnlyTheRowsInViewHaveCellsAndThumbnails) {
    ASSERT_EQ(picker->assets().size(), kPhotos);
    EXPECT_EQ(grid->contentSize().height, 1 + 51 * 79) << "the content still spans every row";
    const auto shown = shownNames();
    EXPECT_TRUE(shown.contains("IMG_0204.jpg")) << "the newest first";
    EXPECT_LE(grid->subviews().size(), rowsInView() * 4);
    EXPECT_GE(grid->subviews().size(), 4u);
    EXPECT_EQ(openingDecodes, grid->subviews().size())
        << "a photo decoded for each cell, the album list's poster among them, none for the photos out of view";
    EXPECT_EQ(thumbnailsKept(), grid->subviews().size());
}

// choose-photo reaches only what is on screen: a photo further on is chosen after scrolling to it, and a
// pick stays marked when its cell leaves the view and comes back bound to another cell.
TEST_F(AlbumGridTest, APhotoFurtherOnIsReachedByScrollingAndStaysPickedAcrossScrolls) {
    ASSERT_TRUE(driver.choosePhoto("IMG_0204.jpg")) << driver.lastError();
    EXPECT_FALSE(driver.choosePhoto("IMG_0005.jpg")) << "out of view, as for a person";
    EXPECT_EQ(picker->selectedAssets().size(), 1u);

    const auto cellsAtTop = grid->subviews().size();
    std::set<std::string> everShown = shownNames();
    while (!everShown.contains("IMG_0001.jpg")) {
        const double before = grid->contentOffset().y;
        ASSERT_TRUE(driver.scroll("", Direction::Down)) << driver.lastError();
        ASSERT_GT(grid->contentOffset().y, before) << "stuck before the end of the album";
        for (const auto& name : shownNames()) {
            EXPECT_FALSE(marked(name) && name != "IMG_0204.jpg") << name << ": a reused cell keeps no old mark";
            everShown.insert(name);
        }
        EXPECT_LE(grid->subviews().size(), cellsAtTop + 4) << "cells are reused, not made anew";
    }
    ASSERT_TRUE(driver.choosePhoto("IMG_0005.jpg")) << driver.lastError();
    EXPECT_TRUE(marked("IMG_0005.jpg"));
    // A tap on a cell picks what the cell shows now, whichever item it was made for.
    auto reused = driver.findOfType<FenkAssetsViewCell>();
    ASSERT_TRUE(reused);
    const auto shownThere = reused->asset();
    ASSERT_TRUE(driver.tap(reused)) << driver.lastError();
    EXPECT_EQ(picker->selectedAssets().back(), shownThere);
    ASSERT_TRUE(driver.tap(reused)) << driver.lastError();
    EXPECT_EQ(everShown.size(), kPhotos) << "every photo was on screen on the way down";
    const auto thumbnails = thumbnailsKept();
    EXPECT_EQ(thumbnails, kPhotos) << "the album's thumbnails all kept, far fewer than the library holds";
    const auto decodes = ImageCodec::moduleCalls();

    grid->simulateScroll({0, 0});
    EXPECT_TRUE(marked("IMG_0204.jpg")) << "the first pick is marked again";
    EXPECT_FALSE(marked("IMG_0203.jpg"));
    EXPECT_EQ(ImageCodec::moduleCalls(), decodes) << "scrolling back decodes no photo again";
    EXPECT_EQ(thumbnailsKept(), thumbnails);
    picker->btnAction(104);
    driver.runUntilIdle();
    EXPECT_EQ(nav->topViewController(), second) << "both picks handed over";
}

// Scrolling row by row through 200 photos and more makes the cells of one screenful: a cell that leaves the
// view is taken again for the row coming in, never left behind.
TEST_F(AlbumGridTest, ScrollingThroughTheAlbumMakesTheCellsOfOneScreenfulOnly) {
    std::set<std::shared_ptr<View>> made;
    auto note = [&] {
        for (const auto& cell : driver.findAllOfType<FenkAssetsViewCell>())
            made.insert(cell);
    };
    note();
    std::set<std::string> everShown = shownNames();
    while (!everShown.contains("IMG_0001.jpg")) {
        const double before = grid->contentOffset().y;
        ASSERT_TRUE(driver.scroll("", Direction::Down, 79)) << driver.lastError();
        ASSERT_GT(grid->contentOffset().y, before) << "stuck before the end of the album";
        note();
        for (const auto& name : shownNames())
            everShown.insert(name);
    }
    EXPECT_EQ(everShown.size(), kPhotos);
    EXPECT_LE(made.size(), (rowsInView() + 1) * 4) << "cells made while " << everShown.size() << " photos went by";
}

// Far down a large album, another album chosen from the list opens at its top with its photos in view, in
// either picker; choose-photo says which way to scroll for a photo of the album that is out of view.
TEST_F(AlbumGridTest, AnAlbumChosenFarDownALargeOneOpensAtItsTopWithItsPhotos) {
    const auto holiday = app.context().sandbox().media() / "Holiday";
    std::filesystem::create_directories(holiday);
    // More than a screenful: it could be shown at any offset.
    for (int i = 1; i <= 40; ++i)
        writeBluePhoto(holiday / fmt::format("IMG_{:04}.jpg", i), {300, 200});
    auto check = [&](auto opened) {
        auto large = opened->collectionView();
        ASSERT_TRUE(driver.scroll("", Direction::Down, 20000)) << driver.lastError();
        ASSERT_GT(large->contentOffset().y, 3000);
        EXPECT_FALSE(driver.choosePhoto("IMG_0204.jpg"));
        EXPECT_EQ(driver.lastError(), "the photo \"IMG_0204.jpg\" is out of view: scroll up to reach it");

        ASSERT_TRUE(driver.tapTag(103)) << driver.lastError();
        driver.advance(0.4);
        ASSERT_TRUE(driver.tap("Holiday")) << driver.lastError();
        driver.advance(0.4);
        ASSERT_EQ(opened->assets().size(), 40u);
        EXPECT_EQ(large->contentOffset().y, 0) << "at the top, the newest first";
        EXPECT_GE(driver.findAllOfType<FenkAssetsViewCell>().size(), 16u) << "a screenful of photos";
        EXPECT_FALSE(driver.isOnScreen(*opened->noAssetView()));
        ASSERT_TRUE(driver.choosePhoto("IMG_0040.jpg")) << driver.lastError();
        EXPECT_EQ(opened->selectedAssets().size(), 1u);
        EXPECT_FALSE(driver.choosePhoto("IMG_0204.jpg")) << "not in this album";
        EXPECT_EQ(driver.lastError(), "the album has no photo \"IMG_0204.jpg\"");
    };
    check(open<FenkAssetsPickerController>(100, 0));
    check(open<FenkAssetsPickerControllerOne>(100, 0));
}

// A photo below the view is reached by scrolling down; a choice the picker refuses (its limit) says so.
TEST_F(AlbumGridTest, ChoosePhotoSaysWhyAPhotoOfTheAlbumIsNotChosen) {
    EXPECT_FALSE(driver.choosePhoto("IMG_0001.jpg"));
    EXPECT_EQ(driver.lastError(), "the photo \"IMG_0001.jpg\" is out of view: scroll down to reach it");
    auto one = open<FenkAssetsPickerController>(1, 0);
    ASSERT_TRUE(driver.choosePhoto("IMG_0204.jpg")) << driver.lastError();
    EXPECT_FALSE(driver.choosePhoto("IMG_0203.jpg"));
    EXPECT_EQ(driver.lastError(), "the photo \"IMG_0203.jpg\" was not chosen: the picker refused it");
    EXPECT_EQ(one->selectedAssets().size(), 1u);
}

// The album on show is listed again while the grid is far down it: at the same size the grid stays where
// it was; shrunk, it comes back within its content and shows what is left.
TEST_F(AlbumGridTest, AnAlbumListedAgainUnderAScrolledGridStaysOrShowsWhatIsLeft) {
    ASSERT_TRUE(driver.scroll("", Direction::Down, 20000)) << driver.lastError();
    const double bottom = grid->contentOffset().y;
    ASSERT_GT(bottom, 3000);
    PhotoAlbum::shared()->notifyChange(
        PhotoAlbum::Change{{}, {PhotoAlbum::groupUrl(PhotoAlbum::kSavedPhotos)}, {}, {}});
    driver.runUntilIdle();
    EXPECT_EQ(grid->contentOffset().y, bottom) << "same size: the grid stays";
    EXPECT_TRUE(shownNames().contains("IMG_0001.jpg"));
    for (int i = 5; i <= 204; ++i)
        std::filesystem::remove(cameraRoll() / fmt::format("IMG_{:04}.jpg", i));
    PhotoAlbum::shared()->notifyChange(
        PhotoAlbum::Change{{}, {PhotoAlbum::groupUrl(PhotoAlbum::kSavedPhotos)}, {}, {}});
    driver.runUntilIdle();
    ASSERT_EQ(picker->assets().size(), 3u);
    EXPECT_EQ(grid->contentOffset().y, 0);
    EXPECT_EQ(shownNames(), (std::set<std::string>{"IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg"}));
    EXPECT_TRUE(driver.choosePhoto("IMG_0002.jpg")) << driver.lastError();
}

} // namespace
