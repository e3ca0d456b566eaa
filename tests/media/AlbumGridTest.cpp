// The album picker's grid on a camera roll of many photos: cells and thumbnails only for what is in view, and
// a person scrolling to reach photos further on.
#include "media/FenkAssetsPickerController.h"
#include "media/FenkAssetsViewCell.h"
#include "platform/media/Asset.h"
#include "platform/ui/ImageView.h"
#include "tests/media/AlbumFixture.h"
#include "ui/KWPhotoGridView.h"
#include "ui/KWThumbnailCache.h"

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
        picker = open<FenkAssetsPickerController>(100, 0);
        grid = picker->collectionView();
    }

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
};

TEST_F(AlbumGridTest, OnlyTheRowsInViewHaveCellsAndThumbnails) {
    ASSERT_EQ(picker->assets().size(), kPhotos);
    EXPECT_EQ(grid->contentSize().height, 1 + 51 * 79) << "the content still spans every row";
    const auto shown = shownNames();
    EXPECT_TRUE(shown.contains("IMG_0204.jpg")) << "the newest first";
    EXPECT_LE(grid->subviews().size(), rowsInView() * 4);
    EXPECT_GE(grid->subviews().size(), 4u);
    EXPECT_EQ(KWThumbnailCache::shared()->size(), grid->subviews().size())
        << "a thumbnail for each cell, none for the photos out of view";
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
    const auto thumbnails = KWThumbnailCache::shared()->size();

    grid->simulateScroll({0, 0});
    EXPECT_TRUE(marked("IMG_0204.jpg")) << "the first pick is marked again";
    EXPECT_FALSE(marked("IMG_0203.jpg"));
    EXPECT_EQ(KWThumbnailCache::shared()->size(), thumbnails) << "scrolling back makes no thumbnail again";
    picker->btnAction(104);
    driver.runUntilIdle();
    EXPECT_EQ(nav->topViewController(), second) << "both picks handed over";
}

TEST(KWThumbnailCacheTest, KeepsTheLatestAskedForUpToItsCapacity) {
    TestApp app;
    const auto folder = app.context().sandbox().media() / "Album";
    std::filesystem::create_directories(folder);
    std::vector<std::shared_ptr<Asset>> assets;
    for (int i = 1; i <= 3; ++i) {
        writeBluePhoto(folder / fmt::format("IMG_{:04}.jpg", i), {640, 480});
        assets.push_back(Asset::fromFile(folder / fmt::format("IMG_{:04}.jpg", i)));
    }
    KWThumbnailCache cache(2);
    auto first = cache.thumbnail(*assets[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pixelSize().width, Asset::kThumbnailPixels);
    EXPECT_EQ(cache.thumbnail(*assets[0]), first) << "made once";
    cache.thumbnail(*assets[1]);
    cache.thumbnail(*assets[0]);
    cache.thumbnail(*assets[2]);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.thumbnail(*assets[0]), first) << "asked for lately: kept";
    // A file saved anew under the same name (another date) is another picture.
    Asset redated(assets[0]->file(), Asset::Type::Photo, assets[0]->date() + std::chrono::seconds(5), 0);
    EXPECT_NE(cache.thumbnail(redated), first);
}

} // namespace
