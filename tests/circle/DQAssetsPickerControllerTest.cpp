// The compose screen's photo-library picker on its own: the album list, the grid's counts, title and limit,
// confirm and cancel, as a person uses them.
#include "circle/DQAssetsPickerController.h"
#include "circle/DQAssetsGroupViewCell.h"
#include "circle/DQAssetsGroupViewController.h"
#include "circle/DQAssetsSupplementaryView.h"
#include "circle/DQAssetsViewCell.h"
#include "circle/DQAssetsViewController.h"
#include "platform/core/Context.h"
#include "platform/core/Sandbox.h"
#include "platform/media/Asset.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/media/ThumbnailStore.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "tests/circle/CircleScreen.h"
#include "tests/support/ListRows.h"
#include "tests/support/ScopedDataLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TinyVideo.h"
#include "ui/KWPhotoGridView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

namespace {

using namespace platform;
using Direction = platform::testing::ScreenDriver::ScrollDirection;

// Stands in as the picker's delegate. It counts each finish and each cancel, and keeps the picked
// assets' names in the order the picker hands them over, so tests can check both what was picked
// and in what order.
class Recorder : public DQAssetsPickerControllerDelegate {
public:
    // Called when 确认 is tapped. An empty `assets` still counts as one finish and adds no name, as
    // the limit-of-zero test relies on.
    void assetsPickerControllerDidFinishPickingAssets(DQAssetsPickerController&,
                                                      const std::vector<std::shared_ptr<Asset>>& assets) override {
        ++finished;
        for (const auto& a : assets)
            names.push_back(a->name());
    }
    void assetsPickerControllerDidCancel(DQAssetsPickerController&) override { ++cancelled; }
    // Both counters start at zero for every test, since each fixture makes a fresh Recorder.
    int finished = 0;
    int cancelled = 0;
    std::vector<std::string> names;
};

// Presents the picker over the circle screen and builds albums as folders of files under the
// sandbox's media directory. Each album is named after its folder.
class DQAssetsPickerTest : public CircleScreen {
protected:
    // An album is a folder directly under the sandbox's media directory, so its name is the
    // folder's name.
    std::filesystem::path album(const std::string& name) const { return app.context().sandbox().media() / name; }
    // Writes `count` PNGs of 40 x 30 pixels (landscape), numbered from `from`. For example, from =
    // 1 and count = 3 gives IMG_0001.png to IMG_0003.png, since the format pads the number to four
    // digits.
    void addPhotos(const std::string& albumName, int count, int from = 1) {
        std::filesystem::create_directories(album(albumName));
        for (int i = from; i < from + count; ++i) {
            auto bytes = png({40, 30});
            // A temporary stream writes the bytes and is closed at the end of this statement, so
            // the file is complete before any picker reads the folder.
            std::ofstream(album(albumName) / fmt::format("IMG_{:04}.png", i), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
    }
    void addVideo(const std::string& albumName, const std::string& file) {
        std::filesystem::create_directories(album(albumName));
        // The assert expects writeTinyVideo to return an empty string. Any other text is printed
        // as the failure.
        ASSERT_EQ(writeTinyVideo(album(albumName) / file), "");
    }

    // Delegate, filter and limit are all set before presenting, so the album list is built with
    // them. runUntilIdle lets the presentation and the album loading settle before the caller
    // looks at the screen.
    std::shared_ptr<DQAssetsPickerController> present(std::int32_t limit = DQAssetsPickerController::kNoLimit,
                                                      AssetsGroup::Filter filter = AssetsGroup::Filter::AllPhotos) {
        auto picker = DQAssetsPickerController::create();
        picker->setDelegate(recorder);
        picker->setAssetsFilter(filter);
        picker->setMaximumNumberOfSelection(limit);
        screen->presentViewController(picker, true);
        driver.runUntilIdle();
        return picker;
    }
    // The album list is the bottom of the picker's navigation stack, whether or not a grid has
    // been pushed over it.
    static std::shared_ptr<DQAssetsGroupViewController> albums(const std::shared_ptr<DQAssetsPickerController>& p) {
        return std::dynamic_pointer_cast<DQAssetsGroupViewController>(p->viewControllers().front());
    }
    // Null until an album is tapped, because the top controller is then the album list and the
    // cast fails.
    static std::shared_ptr<DQAssetsViewController> grid(const std::shared_ptr<DQAssetsPickerController>& p) {
        return std::dynamic_pointer_cast<DQAssetsViewController>(p->topViewController());
    }
    // Group names in the order the list shows them, so a test can check both which albums are
    // listed and their order.
    static std::vector<std::string> names(const std::shared_ptr<DQAssetsGroupViewController>& list) {
        std::vector<std::string> out;
        for (const auto& g : list->groups())
            out.push_back(g->name());
        return out;
    }

    // Shared with the picker through setDelegate, so counts and names are still readable after the
    // picker has dismissed itself.
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

// The grid of a camera roll of many photos: cells and thumbnails only for the rows in view, and a person
// scrolling to reach the photos further on.
class DQAssetsGridTest : public DQAssetsPickerTest {
protected:
    // 200 photos at four to a row make 50 rows. That is far more than one screen, so most cells
    // must stay unmade until scrolled to.
    static constexpr std::size_t kPhotos = 200;

    // Limit of 5 picks, which the scrolling test stays under with its two lasting picks.
    DQAssetsGridTest() {
        addPhotos("Saved Photos", int(kPhotos));
        // The codec's call count is taken before the picker is presented. Poster decodes for the
        // album list and thumbnail decodes for the grid therefore both count toward
        // openingDecodes.
        const auto before = ImageCodec::moduleCalls();
        picker = present(5);
        EXPECT_TRUE(driver.tap("Saved Photos")) << driver.lastError();
        openingDecodes = ImageCodec::moduleCalls() - before;
        // Read only after the tap, since the grid is pushed by tapping the album.
        g = grid(picker);
    }
    // Counts thumbnails held by the shared album's store, not by this grid alone.
    static std::size_t thumbnailsKept() { return PhotoAlbum::shared()->thumbnails().size(); }

    // The names on the cells on screen, each cell checked to sit at its asset's place and to show that asset.
    std::set<std::string> shownNames() const {
        // A set, so an asset shown on two cells collapses to one name and the size check below
        // catches it.
        std::set<std::string> names;
        const auto cells = driver.findAllOfType<DQAssetsViewCell>();
        for (const auto& cell : cells) {
            // A cell with no index is on screen without belonging to any item. It is reported and
            // skipped instead of being dereferenced.
            auto index = g->collectionView()->indexForCell(cell.get());
            EXPECT_TRUE(index) << "a cell on screen belongs to an item";
            if (!index)
                continue;
            // Each cell must show the asset at its own index and sit at that item's rectangle. A
            // reused cell left bound to its old item would fail here.
            EXPECT_EQ(cell->asset(), g->assets()[*index]);
            EXPECT_EQ(cell->frame(), g->collectionView()->rectForItem(*index));
            names.insert(cell->asset()->name());
        }
        // With N cells on screen there must be N distinct names.
        EXPECT_EQ(names.size(), cells.size()) << "no asset on two cells";
        return names;
    }
    // The first cell showing `name` decides. Being marked needs both the cell's selected state and
    // a visible check mark.
    bool marked(const std::string& name) const {
        for (const auto& cell : driver.findAllOfType<DQAssetsViewCell>())
            if (cell->asset()->name() == name)
                return cell->isSelected() && !cell->checkedMark()->isHidden();
        // Asking about a photo that is off screen is a failure in the test itself, not a false
        // answer.
        ADD_FAILURE() << name << " is not in view";
        return false;
    }
    // Rows of 78 points, 2 apart: a view this high meets at most this many.
    std::size_t rowsInView() const { return std::size_t(std::ceil(g->collectionView()->bounds().height() / 80.0)) + 1; }

    // Set once in the constructor and shared by both grid tests.
    std::shared_ptr<DQAssetsPickerController> picker;
    std::shared_ptr<DQAssetsViewController> g;
    // Decodes counted from just before presenting to just after the grid opened.
    std::size_t openingDecodes = 0;
};

TEST_F(DQAssetsGridTest, OnlyTheRowsInViewHaveCellsAndThumbnails) {
    ASSERT_TRUE(g);
    ASSERT_EQ(g->assets().size(), kPhotos);
    // 50 rows under the 9-point inset, 80 points each, and the footer.
    EXPECT_DOUBLE_EQ(g->collectionView()->contentSize().height, 9 + 50 * 80 + 44) << "the content spans every row";
    const auto shown = shownNames();
    // The grid opens scrolled to its end, so the newest photo (the 200th) is in view and the
    // oldest is not.
    EXPECT_TRUE(shown.contains("IMG_0200.png")) << "opened on the newest";
    EXPECT_FALSE(shown.contains("IMG_0001.png"));
    // At least one full row of four is shown. The upper bound allows for a partial row at the top
    // and at the bottom.
    EXPECT_GE(shown.size(), 4u);
    EXPECT_LE(shown.size(), rowsInView() * 4);
    const auto& held = g->collectionView()->subviews();
    // Compares the collection view's own subviews, not only what is on screen, so a cell kept
    // alive off screen would be counted here.
    EXPECT_EQ(std::count_if(held.begin(), held.end(),
                            [](const auto& v) { return std::dynamic_pointer_cast<DQAssetsViewCell>(v) != nullptr; }),
              std::ptrdiff_t(shown.size()))
        << "the grid holds no cell out of view";
    // The last row's cells are spread over the width as before.
    auto last = g->collectionView()->cellForItem(kPhotos - 1);
    ASSERT_TRUE(last);
    // The last row holds four cells (200 is a multiple of 4), so its rightmost cell ends exactly
    // at the view's width.
    EXPECT_DOUBLE_EQ(last->frame().maxX(), g->collectionView()->bounds().width());
    // The newest photo is both the poster and a grid cell, yet is decoded once. Decodes therefore
    // equal the number of cells shown, with no extra decode for the poster.
    EXPECT_EQ(openingDecodes, shown.size())
        << "a photo decoded for each cell shown (the album's poster, the newest, among them), no more";
    EXPECT_EQ(thumbnailsKept(), shown.size());
}

// choose-photo reaches only what is on screen: a photo further on is chosen after scrolling to it, and a pick
// stays marked when its cell leaves the view and comes back bound to another cell.
TEST_F(DQAssetsGridTest, APhotoFurtherOnIsPickedAfterScrollingAndStaysPickedAcrossScrolls) {
    ASSERT_TRUE(g);
    // IMG_0200 is in view on opening, so it can be chosen without scrolling.
    ASSERT_TRUE(driver.choosePhoto("IMG_0200.png")) << driver.lastError();
    EXPECT_FALSE(driver.choosePhoto("IMG_0005.png")) << "out of view, as for a person";
    // The error names the direction: older photos come first in the grid, so they lie above the
    // opening position.
    EXPECT_EQ(driver.lastError(), "the photo \"IMG_0005.png\" is out of view: scroll up to reach it")
        << "the older photos are above";
    EXPECT_EQ(g->selectedAssets().size(), 1u);

    // Baseline number of cells made at the bottom. Each scroll step below may add at most one row
    // of four beyond it.
    const auto cellsAtBottom = driver.findAllOfType<DQAssetsViewCell>().size();
    std::set<std::string> everShown = shownNames();
    // Scrolls up one step at a time until the oldest photo has been on screen. Every name seen on
    // the way is gathered to show that no photo was skipped.
    while (!everShown.contains("IMG_0001.png")) {
        const double before = g->collectionView()->contentOffset().y;
        ASSERT_TRUE(driver.scroll("", Direction::Up)) << driver.lastError();
        // An offset that did not decrease would loop forever, so the assert ends the test instead.
        ASSERT_LT(g->collectionView()->contentOffset().y, before) << "stuck before the top of the album";
        for (const auto& name : shownNames()) {
            // Only IMG_0200 is picked so far, so any other marked cell carries a stale mark from a
            // reused cell.
            EXPECT_FALSE(marked(name) && name != "IMG_0200.png") << name << ": a reused cell keeps no old mark";
            everShown.insert(name);
        }
        EXPECT_LE(driver.findAllOfType<DQAssetsViewCell>().size(), cellsAtBottom + 4) << "cells are reused";
    }
    // Scrolling from the bottom to the top must have put every one of the 200 photos on screen at
    // some point.
    EXPECT_EQ(everShown.size(), kPhotos) << "every photo was on screen on the way up";
    ASSERT_TRUE(driver.choosePhoto("IMG_0005.png")) << driver.lastError();
    EXPECT_TRUE(marked("IMG_0005.png"));
    // Two picks, IMG_0200 and IMG_0005, are counted in the title.
    EXPECT_EQ(g->title(), "2 张被选中");
    // A tap on a cell picks what the cell shows now, whichever item it was made for.
    auto reused = driver.findOfType<DQAssetsViewCell>();
    ASSERT_TRUE(reused);
    const auto shownThere = reused->asset();
    // The first tap toggles what the cell shows now into the selection. The second tap below
    // toggles it back, leaving the two earlier picks as they were.
    ASSERT_TRUE(driver.tap(reused)) << driver.lastError();
    const auto picked = g->selectedAssets();
    EXPECT_NE(std::find(picked.begin(), picked.end(), shownThere), picked.end()) << shownThere->name() << " not picked";
    ASSERT_TRUE(driver.tap(reused)) << driver.lastError();
    // Thumbnail count and decode count are noted after the whole album has been seen. The round
    // trip below must change neither.
    const auto thumbnails = thumbnailsKept();
    const auto decodes = ImageCodec::moduleCalls();

    auto& view = *g->collectionView();
    // Jumps straight to the bottom. The largest offset is content height minus view height.
    ASSERT_TRUE(view.simulateScroll({0, view.contentSize().height - view.bounds().height()}));
    EXPECT_TRUE(marked("IMG_0200.png")) << "the first pick is marked again";
    // The neighbour of a marked photo stays unmarked, so marks follow assets and not cell
    // positions.
    EXPECT_FALSE(marked("IMG_0199.png"));
    ASSERT_TRUE(view.simulateScroll({0, 0}));
    EXPECT_TRUE(marked("IMG_0005.png")) << "the pick further on is marked again";
    EXPECT_FALSE(marked("IMG_0006.png"));
    EXPECT_EQ(ImageCodec::moduleCalls(), decodes) << "scrolling back decodes no photo again";
    EXPECT_EQ(thumbnailsKept(), thumbnails);
    // After every photo has been shown once, all 200 thumbnails are held, which is why scrolling
    // back needs no new decode.
    EXPECT_EQ(thumbnails, kPhotos) << "the album's thumbnails all kept";
    ASSERT_TRUE(driver.tap("确认"));
    // IMG_0200 was picked before IMG_0005, yet the delegate receives them oldest first.
    EXPECT_EQ(recorder->names, (std::vector<std::string>{"IMG_0005.png", "IMG_0200.png"})) << "grid order";
}

// Four folders: photos, photos, one video and none. Only the two with photos are listed under the
// default photos-only filter.
TEST_F(DQAssetsPickerTest, TheCameraRollComesFirstAndEmptyAlbumsAreLeftOut) {
    addPhotos("Saved Photos", 2);
    addPhotos("Beach", 3);
    addVideo("Films", "IMG_0001.mp4");
    std::filesystem::create_directories(album("Empty"));
    auto picker = present();
    auto list = albums(picker);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "相册");
    // Saved Photos comes first even though the other listed album was also added.
    EXPECT_EQ(names(list), (std::vector<std::string>{"Saved Photos", "Beach"})) << "an album of videos has no photo";
    // Row 1 of section 0 is the second album.
    auto row = scrollToCell<DQAssetsGroupViewCell>(*list->tableView(), {0, 1});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->textLabel()->text(), "Beach");
    EXPECT_EQ(row->detailTextLabel()->text(), "3");
    // The spoken label joins the name, the count and " Photos" with no space after the name:
    // "Beach" + "3 Photos".
    EXPECT_EQ(row->accessibilityLabel(), "Beach3 Photos");
    EXPECT_TRUE(driver.isShowing("取消"));
}

TEST_F(DQAssetsPickerTest, AnEmptyCameraRollIsNotListedAndNoPhotosShowsTheHeader) {
    // The camera roll folder exists but is empty, and the only other album holds a video. Under
    // the default photos-only filter nothing is listed.
    std::filesystem::create_directories(album("Saved Photos"));
    addVideo("Films", "IMG_0001.mp4");
    auto list = albums(present());
    EXPECT_TRUE(list->groups().empty());
    EXPECT_TRUE(driver.isShowing(DQAssetsGroupViewController::kNoAssetsTitle));
    EXPECT_TRUE(driver.isShowing(DQAssetsGroupViewController::kNoAssetsMessage));
    // With no albums there is nothing to scroll, and the header fills the view.
    EXPECT_FALSE(list->tableView()->isScrollEnabled());

    // With all assets admitted, the album of videos is listed.
    ASSERT_TRUE(driver.tap("取消"));
    // Same files, all assets admitted: the video album appears. The empty camera roll stays
    // unlisted.
    auto all = present(DQAssetsPickerController::kNoLimit, AssetsGroup::Filter::AllAssets);
    EXPECT_EQ(names(albums(all)), (std::vector<std::string>{"Films"}));
}

// The refused header: the padlock centred 40 points above the middle, the title 20 points under it and the
// message 10 under the title.
TEST_F(DQAssetsPickerTest, ARefusedLibraryShowsWhyAndNothingCanBePicked) {
    addPhotos("Saved Photos", 2);
    // Set on the shared album before presenting, so the list is built already refused.
    PhotoAlbum::shared()->setAuthorization(PhotoAlbum::Authorization::Denied);
    auto list = albums(present());
    EXPECT_TRUE(list->groups().empty());
    // A refused list has an empty title, unlike the 相册 of a readable library.
    EXPECT_EQ(list->title(), "");
    EXPECT_TRUE(driver.isShowing(DQAssetsGroupViewController::kRefusedTitle));
    EXPECT_TRUE(driver.isShowing(DQAssetsGroupViewController::kRefusedMessage));
    EXPECT_FALSE(driver.isShowing(DQAssetsGroupViewController::kNoAssetsTitle));

    auto header = list->tableView()->tableHeaderView();
    ASSERT_TRUE(header);
    // Exactly three subviews in order: padlock, title, message. The casts and finds below rely on
    // index 0 being the padlock.
    ASSERT_EQ(header->subviews().size(), 3u);
    auto padlock = std::dynamic_pointer_cast<ImageView>(header->subviews()[0]);
    ASSERT_TRUE(padlock && padlock->image());
    EXPECT_EQ(padlock->image()->name(), "DQAssetsPickerLocked");
    EXPECT_TRUE(padlock->image()->isFound()) << "one of the app's pictures";
    EXPECT_TRUE(driver.isOnScreen(*padlock));
    const Size lock = padlock->image()->size();
    EXPECT_GT(lock.height, 0);
    EXPECT_EQ(padlock->frame().size, lock) << "at the size of its picture";
    const Rect bounds = header->bounds();
    EXPECT_DOUBLE_EQ(padlock->frame().midX(), bounds.width() / 2);
    // For example, a 400-point header puts the padlock's centre at y = 160.
    EXPECT_DOUBLE_EQ(padlock->frame().midY(), bounds.height() / 2 - 40);
    auto title = driver.find(DQAssetsGroupViewController::kRefusedTitle);
    auto message = driver.find(DQAssetsGroupViewController::kRefusedMessage);
    ASSERT_TRUE(title && message);
    // Each gap is measured from the bottom edge of the view above: title top = padlock bottom +
    // 20, message top = title bottom + 10.
    EXPECT_DOUBLE_EQ(title->frame().y(), padlock->frame().maxY() + 20) << "under the padlock, not over it";
    EXPECT_DOUBLE_EQ(message->frame().y(), title->frame().maxY() + 10);
}

TEST_F(DQAssetsPickerTest, TheGridCountsTheAlbumAndItsSelection) {
    addPhotos("Saved Photos", 12);
    auto picker = present();
    ASSERT_TRUE(driver.tap("Saved Photos")) << driver.lastError();
    auto g = grid(picker);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->title(), "Saved Photos");
    EXPECT_EQ(g->assets().size(), 12u);
    // The grid lists oldest first, the order of the file names.
    EXPECT_EQ(g->assets().front()->name(), "IMG_0001.png") << "oldest first";
    EXPECT_TRUE(driver.isShowing("12 Photos"));
    // The confirm button exists only once a tap has happened in the grid.
    EXPECT_FALSE(g->navigationItem()->rightBarButtonItem()) << "no confirm before the first tap";

    ASSERT_TRUE(driver.choosePhoto("IMG_0003.png"));
    ASSERT_TRUE(driver.choosePhoto("IMG_0001.png"));
    EXPECT_EQ(g->title(), "2 张被选中");
    ASSERT_TRUE(g->navigationItem()->rightBarButtonItem());
    EXPECT_EQ(g->navigationItem()->rightBarButtonItem()->title(), "确认");
    // Choosing a picked photo again unpicks it, and the title counts down: 2, then 1, then the
    // album name again at zero.
    ASSERT_TRUE(driver.choosePhoto("IMG_0003.png"));
    EXPECT_EQ(g->title(), "1 张被选中");
    ASSERT_TRUE(driver.choosePhoto("IMG_0001.png"));
    EXPECT_EQ(g->title(), "Saved Photos");
    // The confirm button goes away once the selection is empty again.
    EXPECT_FALSE(g->navigationItem()->rightBarButtonItem()) << "nothing selected, nothing to confirm";

    ASSERT_TRUE(driver.choosePhoto("IMG_0007.png"));
    ASSERT_TRUE(driver.choosePhoto("IMG_0002.png"));
    ASSERT_TRUE(driver.tap("确认"));
    EXPECT_EQ(recorder->finished, 1);
    // IMG_0007 was chosen before IMG_0002, yet the delegate receives grid order.
    EXPECT_EQ(recorder->names, (std::vector<std::string>{"IMG_0002.png", "IMG_0007.png"})) << "grid order";
    // Confirming both tells the delegate and dismisses the picker, with no dismissal by the
    // caller.
    EXPECT_FALSE(screen->presentedViewController()) << "the picker dismisses itself";
}

// An album's row shows its poster 78 points high; its grid opens with the newest photo at the bottom edge,
// the footer under it out of view.
TEST_F(DQAssetsPickerTest, TheRowsPosterIs78HighAndTheGridOpensOnTheNewestPhoto) {
    // 40 photos make ten rows of four, taller than the grid's view, so opening on the newest needs
    // a scroll.
    addPhotos("Saved Photos", 40);
    auto picker = present();
    auto row =
        std::dynamic_pointer_cast<DQAssetsGroupViewCell>(albums(picker)->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row);
    // Forces layout so the image view's frame is final before it is measured.
    row->layoutIfNeeded();
    ASSERT_TRUE(row->imageView()->image());
    EXPECT_DOUBLE_EQ(row->imageView()->image()->size().height, 78);
    EXPECT_DOUBLE_EQ(row->imageView()->frame().height(), 78);
    EXPECT_DOUBLE_EQ(row->imageView()->frame().width(), 78) << "a square poster";

    ASSERT_TRUE(driver.tap("Saved Photos"));
    auto g = grid(picker);
    ASSERT_TRUE(g);
    const double shown = g->collectionView()->bounds().height();
    // Ten rows of four: 9 points above the first row, 78-point rows 2 points apart.
    const double lastRowBottom = 9 + 10 * 78 + 9 * 2;
    ASSERT_GT(lastRowBottom, shown);
    // Scrolled so that row's bottom meets the view's bottom edge, which leaves the footer below it
    // out of view.
    EXPECT_DOUBLE_EQ(g->collectionView()->contentOffset().y, lastRowBottom - shown);
    auto newest = g->collectionView()->cellForItem(g->assets().size() - 1);
    ASSERT_TRUE(newest);
    EXPECT_TRUE(driver.isOnScreen(*newest));
    EXPECT_FALSE(driver.isOnScreen(*g->footer()));
}

TEST_F(DQAssetsPickerTest, TheFooterAndTitleTellPhotosFromVideos) {
    addPhotos("Mixed", 2);
    // Under the all-assets filter, Mixed holds two photos and a video and Films holds two videos.
    addVideo("Mixed", "IMG_0009.mp4");
    addVideo("Films", "IMG_0001.mp4");
    addVideo("Films", "IMG_0002.mp4");
    auto picker = present(DQAssetsPickerController::kNoLimit, AssetsGroup::Filter::AllAssets);
    ASSERT_TRUE(driver.tap("Mixed"));
    auto g = grid(picker);
    EXPECT_EQ(g->footer()->sectionLabel()->text(), "2 Photos, 1 Videos");
    ASSERT_TRUE(driver.choosePhoto("IMG_0009.mp4"));
    // The title's counting word follows the kinds picked: 个 for a video alone, 项 once photos and
    // videos are mixed, and 张 for photos only (as in the other tests).
    EXPECT_EQ(g->title(), "1 个被选中");
    ASSERT_TRUE(driver.choosePhoto("IMG_0001.png"));
    EXPECT_EQ(g->title(), "2 项被选中");
    // Going back and opening another album starts a fresh grid with nothing picked.
    ASSERT_TRUE(driver.tapBack());
    ASSERT_TRUE(driver.tap("Films"));
    EXPECT_EQ(grid(picker)->footer()->sectionLabel()->text(), "2 Videos");
    EXPECT_EQ(grid(picker)->title(), "Films") << "the selection of another album is dropped";
}

TEST_F(DQAssetsPickerTest, AtTheLimitATapIsRefusedWithTheHud) {
    addPhotos("Saved Photos", 8);
    // A limit of 6 in an album of 8 leaves two photos beyond the limit.
    auto picker = present(6);
    ASSERT_TRUE(driver.tap("Saved Photos"));
    for (int i = 1; i <= 6; ++i)
        ASSERT_TRUE(driver.choosePhoto(fmt::format("IMG_{:04}.png", i))) << i;
    // The seventh pick is refused with a HUD, and the selection and title stay at six.
    EXPECT_FALSE(driver.choosePhoto("IMG_0007.png"));
    EXPECT_EQ(driver.hudText(), "已选中9项");
    EXPECT_EQ(grid(picker)->selectedAssets().size(), 6u);
    EXPECT_EQ(grid(picker)->title(), "6 张被选中");
    // One second of clock is enough for the HUD to hide itself.
    driver.advance(1);
    EXPECT_EQ(driver.hudText(), "") << "the error hides by itself";
    // Letting go of one makes room again.
    ASSERT_TRUE(driver.choosePhoto("IMG_0002.png"));
    EXPECT_TRUE(driver.choosePhoto("IMG_0007.png"));
}

TEST_F(DQAssetsPickerTest, WithALimitOfZeroConfirmHandsOverNothing) {
    addPhotos("Saved Photos", 2);
    // A limit of 0 refuses every pick.
    auto picker = present(0);
    ASSERT_TRUE(driver.tap("Saved Photos"));
    EXPECT_FALSE(driver.choosePhoto("IMG_0001.png"));
    EXPECT_EQ(driver.hudText(), "已选中9项");
    // Even a refused tap installs 确认, so the user can still confirm an empty selection.
    ASSERT_TRUE(grid(picker)->navigationItem()->rightBarButtonItem()) << "the first tap installs confirm";
    // Moves past the HUD, which would otherwise stay in front of 确认.
    driver.advance(1);
    ASSERT_TRUE(driver.tap("确认"));
    EXPECT_EQ(recorder->finished, 1);
    // One finish with no names: confirming an empty selection still reports a finish and does not
    // count as a cancel.
    EXPECT_TRUE(recorder->names.empty());
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(DQAssetsPickerTest, CancelTellsTheDelegateAndDismisses) {
    addPhotos("Saved Photos", 1);
    present();
    ASSERT_TRUE(driver.tap("取消"));
    EXPECT_EQ(recorder->cancelled, 1);
    EXPECT_EQ(recorder->finished, 0);
    EXPECT_FALSE(screen->presentedViewController());

    // A second picker with no delegate set. It only checks that the album list then has no right
    // bar button item.
    auto picker = DQAssetsPickerController::create();
    picker->setShowsCancelButton(false);
    screen->presentViewController(picker, false);
    driver.runUntilIdle();
    EXPECT_FALSE(albums(picker)->navigationItem()->rightBarButtonItem());
}

// A selected cell shows its mark in the top right corner, touching both edges, at the size of the mark's
// picture; a system before 7 gets the older mark.
TEST_F(DQAssetsPickerTest, ASelectedCellIsVeiledAndMarked) {
    addPhotos("Saved Photos", 1);
    // Each system version is paired with the mark picture its cells must use.
    const struct {
        const char* version;
        const char* mark;
    } systems[] = {{"8.0", DQAssetsViewCell::kCheckedMark}, {"6.1.3", DQAssetsViewCell::kCheckedMarkBefore7}};
    for (const auto& system : systems) {
        SCOPED_TRACE(system.version);
        // Set before presenting, so the cells are built for that version.
        DeviceProfile::current().setSystemVersion(system.version);
        auto picker = present();
        ASSERT_TRUE(driver.tap("Saved Photos"));
        auto cell = driver.findOfType<DQAssetsViewCell>();
        ASSERT_TRUE(cell);
        // An unselected cell hides its mark.
        EXPECT_TRUE(cell->checkedMark()->isHidden());
        ASSERT_TRUE(driver.tap(cell));
        EXPECT_TRUE(cell->isSelected());
        const auto& mark = cell->checkedMark();
        EXPECT_TRUE(driver.isOnScreen(*mark));
        ASSERT_TRUE(mark->image());
        EXPECT_EQ(mark->image()->name(), system.mark);
        EXPECT_TRUE(mark->image()->isFound()) << "one of the app's pictures";
        const Size size = mark->image()->size();
        EXPECT_GT(size.width, 0);
        EXPECT_LE(size.width, cell->bounds().width() / 2) << "a corner's mark";
        // Top-right corner: x = cell width − mark width, y = 0, at the picture's own size. For a
        // 78-point cell and a 24-point mark this is (54, 0, 24, 24).
        EXPECT_EQ(mark->frame(), (Rect{cell->bounds().width() - size.width, 0, size.width, size.height}));
        EXPECT_EQ(cell->type(), Asset::kTypePhoto);
        // The 40 x 30 photos that addPhotos writes are wider than tall, hence Landscape.
        EXPECT_THAT(cell->accessibilityLabel(), ::testing::StartsWith("Photo, Landscape, "));
        // Back and 取消 close this picker, so the next system version starts from the circle screen.
        ASSERT_TRUE(driver.tapBack());
        ASSERT_TRUE(driver.tap("取消"));
    }
}

// A video's cell shows the video icon 2 points from the left, centred in the band at the foot of the cell,
// at the size of its picture.
TEST_F(DQAssetsPickerTest, AVideoCellShowsItsIconInItsBand) {
    addVideo("Saved Photos", "IMG_0001.mp4");
    present(DQAssetsPickerController::kNoLimit, AssetsGroup::Filter::AllAssets);
    ASSERT_TRUE(driver.tap("Saved Photos"));
    auto cell = driver.findOfType<DQAssetsViewCell>();
    ASSERT_TRUE(cell && cell->videoBand());
    const auto& band = cell->videoBand();
    // A 20-point band along the bottom of a 78-point cell: 78 − 20 = 58.
    EXPECT_EQ(band->frame(), (Rect{0, 58, 78, 20}));
    std::shared_ptr<ImageView> icon;
    for (const auto& v : band->subviews())
        if (auto image = std::dynamic_pointer_cast<ImageView>(v);
            image && image->image() && image->image()->name() == DQAssetsViewCell::kVideoIcon)
            icon = image;
    ASSERT_TRUE(icon) << "the video icon";
    EXPECT_TRUE(icon->image()->isFound()) << "one of the app's pictures";
    EXPECT_TRUE(driver.isOnScreen(*icon));
    const Size size = icon->image()->size();
    EXPECT_GT(size.height, 0);
    EXPECT_LE(size.height, 20) << "within the band";
    // Vertically centred in the band: for example, a 12-point icon sits at y = (20 − 12) / 2 = 4.
    EXPECT_EQ(icon->frame(), (Rect{2, (20 - size.height) / 2, size.width, size.height}));
}

// Each cell is read as its kind, its shape and the date it was taken: a photo of today says "Today".
TEST_F(DQAssetsPickerTest, AGridCellIsReadAsItsKindItsShapeAndTheDayItWasTaken) {
    // Pins the zone to UTC so the times in the labels do not depend on the machine. tzset makes
    // the C library re-read TZ.
    auto zone = std::make_unique<ScopedEnv>("TZ", "UTC");
    tzset();
    // Midnight UTC of the clock's current day: seconds are floored to a multiple of 86400.
    const double today = std::floor(app.clock().now() / 86400) * 86400;
    struct Photo {
        const char* file;
        Size size;
        double taken;
        const char* label;
    } photos[] = {
        {"IMG_0001.png", {30, 40}, 1700000000, "Photo, Portrait, Nov 14, 2023, 10:13 PM"},
        {"IMG_0002.png", {40, 30}, today + 9 * 3600 + 5 * 60, "Photo, Landscape, Today, 9:05 AM"},
        {"IMG_0003.png", {30, 30}, today - 3600, "Photo, Portrait, Yesterday, 11:00 PM"},
    };
    std::filesystem::create_directories(album("Saved Photos"));
    for (const auto& photo : photos) {
        const auto bytes = png(photo.size);
        std::ofstream(album("Saved Photos") / photo.file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // A side file named after the photo with ".date" holds the time it was taken, written as
        // whole seconds.
        std::ofstream(album("Saved Photos") / (std::string(photo.file) + ".date"))
            << static_cast<long long>(photo.taken);
    }
    present();
    ASSERT_TRUE(driver.tap("Saved Photos"));
    std::map<std::string, std::string> labels;
    for (const auto& cell : driver.findAllOfType<DQAssetsViewCell>())
        labels[cell->asset()->name()] = cell->accessibilityLabel();
    for (const auto& photo : photos)
        EXPECT_EQ(labels[photo.file], photo.label);
    // Restores the previous TZ, and tzset re-reads it so later tests see the old zone.
    zone.reset();
    tzset();
}

// A cell learns its photo's shape from the file's header alone: a photo far larger than the memory at hand
// (here a small picture followed by 128 MiB), or one whose header comes after 256 KB of metadata, is still
// read as landscape.
TEST_F(DQAssetsPickerTest, AGridCellReadsItsPhotosShapeFromTheHeaderAlone) {
    std::filesystem::create_directories(album("Saved Photos"));
    const auto write = [&](const std::string& name, const Image::Bytes& bytes) {
        std::ofstream(album("Saved Photos") / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    // A 40 x 30 PNG, so the expected shape is Landscape.
    write("IMG_0001.png", png({40, 30}));
    // Grows the file to 128 MiB. The bytes after the picture are padding, and the header stays at
    // the start.
    std::filesystem::resize_file(album("Saved Photos") / "IMG_0001.png", 128u << 20);
    auto jpeg = ImageCodec::jpegData(*Image::fromColor(Color::blue(), {40, 30}), 0.9);
    // Four segments of 2 + 65535 bytes each, 262148 bytes in all, are inserted after the file's
    // first two bytes. That pushes the picture's header past 256 KB into the file.
    for (int i = 0; i < 4; ++i) { // four metadata segments of 64 KB each after the start marker
        Image::Bytes segment = {0xFF, 0xE1, 0xFF, 0xFF};
        segment.resize(2 + 0xFFFF, 0);
        // Each insert goes at offset 2, in front of the segments already inserted.
        jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    }
    write("IMG_0002.jpg", jpeg);
    present();
    ASSERT_TRUE(driver.tap("Saved Photos"));
    const auto cells = driver.findAllOfType<DQAssetsViewCell>();
    // Two photos, both within one screen, so both cells exist.
    ASSERT_EQ(cells.size(), 2u);
    std::map<std::string, std::string> labels;
    {
        // 64 MiB, half the size of the padded PNG. The labels are read only while this limit is in
        // scope, which ends at the closing brace.
        const ScopedDataLimit limit(64u << 20);
        for (const auto& cell : cells)
            labels[cell->asset()->name()] = cell->accessibilityLabel();
    }
    for (const auto& [name, label] : labels)
        EXPECT_THAT(label, ::testing::StartsWith("Photo, Landscape, ")) << name;
}

} // namespace
