// What the album picker's grid shows as picked: each cell's mark and the badge, through picks and library
// changes.
#include "media/FenkAssetsPickerController.h"
#include "media/FenkAssetsViewCell.h"
#include "media/FenkGroupPickerView.h"
#include "platform/media/Asset.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/media/AlbumFixture.h"
#include "tests/support/CollectionViewTestApi.h"
#include "tests/support/TinyVideo.h"
#include "ui/KWPhotoGridView.h"

#include <set>

namespace {

using namespace platform;

// Adds to AlbumFixture three readers of what the picker shows as picked: the grid's marks, the
// badge and selectedAssets(). Each test assigns picker through open<> before calling them, and
// they use it without a null check.
class AlbumSelectionTest : public AlbumFixture {
protected:
    // The names of the cells the grid shows marked, read from the cells themselves (the album fits in view).
    std::set<std::string> markedCells() const {
        std::set<std::string> marked;
        auto grid = driver.findOfType<KWPhotoGridView>();
        EXPECT_TRUE(grid);
        if (!grid)
            return marked;
        // The loop below skips indexes for which cellForItem gives no cell. Requiring one visible
        // item per asset keeps an off-screen cell from being silently counted as unmarked.
        EXPECT_EQ(CollectionViewTestApi(*grid).indexesForVisibleItems().size(), picker->assets().size())
            << "one cell per asset";
        for (std::size_t i = 0; i < picker->assets().size(); ++i)
            if (auto cell = std::dynamic_pointer_cast<FenkAssetsViewCell>(grid->cellForItem(i));
                cell && cell->checkedMark()->isVisibleInTree() && !cell->uncheckedMark()->isVisibleInTree()) {
                EXPECT_EQ(cell->asset(), picker->assets()[i]) << "the cell shows its own asset";
                marked.insert(picker->assets()[i]->name());
            }
        return marked;
    }
    // The badge is the first label whose frame is exactly {235, 2, 22, 22}. "(no badge)" never
    // equals a count, so a missing badge fails expectShows even when zero marks are expected and
    // "0" is wanted.
    std::string badge() const {
        for (const auto& l : driver.findAllOfType<Label>())
            if (l->frame() == Rect{235, 2, 22, 22})
                return l->text();
        return "(no badge)";
    }
    // The set comparison hides duplicates, so the raw size is checked too. For example,
    // selectedAssets() holding IMG_0001 twice yields the set {IMG_0001}, which matches, but its
    // size 2 differs from 1.
    void expectShows(std::set<std::string> marked, const std::string& step) {
        EXPECT_EQ(markedCells(), marked) << step;
        EXPECT_EQ(badge(), std::to_string(marked.size())) << step;
        std::set<std::string> picked;
        for (const auto& a : picker->selectedAssets())
            picked.insert(a->name());
        EXPECT_EQ(picked, marked) << step << ": what a done would hand over";
        EXPECT_EQ(picker->selectedAssets().size(), marked.size()) << step << ": nothing picked twice";
    }
    // Posts the notice to the shared album and drains the run loop, so the picker's reaction is
    // fully applied before the next check reads the grid.
    void change(PhotoAlbum::Change change) {
        PhotoAlbum::shared()->notifyChange(std::move(change));
        driver.runUntilIdle();
    }
    // Builds the URL a camera-roll asset reports from its file name, so change notices can name
    // that asset.
    std::string url(const char* name) const { return Asset::fromFile(cameraRoll() / name)->url(); }

    // Null until a test opens a picker.
    std::shared_ptr<FenkAssetsPickerController> picker;
};

// Tapping toggles one photo, and the marks keep the others. Traced: 0002 on, 0002 off, 0003 on,
// 0001 added to 0003, 0003 off leaving 0001, 0001 off leaving none.
TEST_F(AlbumSelectionTest, EveryCellsMarkAndTheBadgeFollowEachPickAndUnpick) {
    picker = open<FenkAssetsPickerController>(100, 0);
    expectShows({}, "opened");
    // Each step names the whole marked set after its tap rather than a delta, so a mark left
    // behind by any earlier tap fails that step.
    struct Step {
        const char* tap;
        std::set<std::string> marked;
    } steps[] = {
        {"IMG_0002.jpg", {"IMG_0002.jpg"}}, {"IMG_0002.jpg", {}},
        {"IMG_0003.jpg", {"IMG_0003.jpg"}}, {"IMG_0001.jpg", {"IMG_0003.jpg", "IMG_0001.jpg"}},
        {"IMG_0003.jpg", {"IMG_0001.jpg"}}, {"IMG_0001.jpg", {}},
    };
    for (const auto& step : steps) {
        // Stops at the first tap the driver cannot make, because every later expected set assumes
        // all earlier taps landed.
        ASSERT_TRUE(driver.choosePhoto(step.tap)) << driver.lastError();
        expectShows(step.marked, std::string("after a tap on ") + step.tap);
    }
}

// A notice that says nothing of what changed lists the camera roll anew with nothing marked: no pick stays
// behind that the grid does not show.
// A photo's cell: the unselected mark 2 points in from the top right; picked, the veil and the selected mark
// instead, and a short shrink; let go of, a short swell.
TEST_F(AlbumSelectionTest, APickedCellIsVeiledAndMarkedAndBouncesOnEachChange) {
    picker = open<FenkAssetsPickerController>(100, 0);
    std::shared_ptr<FenkAssetsViewCell> cell;
    for (const auto& c : driver.findAllOfType<FenkAssetsViewCell>())
        if (c->asset()->name() == "IMG_0003.jpg")
            cell = c;
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->type(), Asset::kTypePhoto);
    EXPECT_FALSE(cell->videoBand()) << "a photo has no band";
    EXPECT_EQ(cell->uncheckedMark()->image()->name(), FenkAssetsViewCell::kUncheckedMark);
    const Size mark = cell->uncheckedMark()->image()->size();
    // The cell is 78 points wide (see the band test), so x = 76 - width leaves 2 points at the
    // right; for example, a 20-point mark sits at x 56.
    EXPECT_EQ(cell->uncheckedMark()->frame(), (Rect{76 - mark.width, 2, mark.width, mark.height}));
    EXPECT_EQ(cell->checkedMark()->frame(), cell->uncheckedMark()->frame());
    // The veil is found by its colour (white at 0.3 alpha) and its full-bounds frame rather than
    // by type. The lambda runs at once and yields null when no subview matches.
    auto veil = [&] {
        for (const auto& v : cell->subviews())
            if (v->backgroundColor() == Color::white().withAlpha(0.3) && v->frame() == cell->bounds())
                return v;
        return std::shared_ptr<View>();
    }();
    ASSERT_TRUE(veil);
    EXPECT_FALSE(veil->isVisibleInTree());
    EXPECT_FALSE(cell->checkedMark()->isVisibleInTree());
    EXPECT_TRUE(cell->uncheckedMark()->isVisibleInTree());

    ASSERT_TRUE(driver.choosePhoto("IMG_0003.jpg"));
    EXPECT_TRUE(veil->isVisibleInTree());
    EXPECT_TRUE(cell->checkedMark()->isVisibleInTree());
    EXPECT_FALSE(cell->uncheckedMark()->isVisibleInTree());
    // Right after the pick the cell is scaled down to 0.97; after 0.1 s it has settled back.
    EXPECT_EQ(cell->transform(), AffineTransform::scale(0.97, 0.97));
    driver.advance(0.1);
    EXPECT_TRUE(cell->transform().isIdentity()) << "back to its size";

    ASSERT_TRUE(driver.choosePhoto("IMG_0003.jpg"));
    EXPECT_FALSE(veil->isVisibleInTree());
    EXPECT_TRUE(cell->uncheckedMark()->isVisibleInTree());
    // Unpicking scales the cell up to 1.03 instead, with the same 0.1 s return.
    EXPECT_EQ(cell->transform(), AffineTransform::scale(1.03, 1.03));
    driver.advance(0.1);
    EXPECT_TRUE(cell->transform().isIdentity());
}

// A video's cell: the band over its bottom 20 points with the gradient, the icon and the duration in whole
// seconds (1.9 s reads 0:01).
TEST_F(AlbumSelectionTest, AVideosCellShowsItsBandWithTheDurationInWholeSeconds) {
    ASSERT_EQ(writeTinyVideo(cameraRoll() / "IMG_0004.mp4", 20), "");
    // With a photo limit of 0 and one video, the grid holds only the video, so the first cell
    // found is the video's.
    picker = open<FenkAssetsPickerController>(0, 1);
    auto cell = driver.findOfType<FenkAssetsViewCell>();
    ASSERT_TRUE(cell);
    ASSERT_NEAR(cell->asset()->duration(), 1.9, 0.05);
    // A duration near 1.9 s is truncated to 0:01, not rounded to 0:02.
    EXPECT_EQ(cell->title(), "0:01");
    auto band = cell->videoBand();
    ASSERT_TRUE(band);
    // The band's y of 58 is the cell height 78 less the band height 20.
    EXPECT_EQ(band->frame(), (Rect{0, 58, 78, 20}));
    const auto& layers = band->subviews();
    ASSERT_EQ(layers.size(), 3u);
    auto gradient = std::dynamic_pointer_cast<ImageView>(layers[0]);
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->image()->drawing(), "gradient clear to black 0.8, stops 0 and 0.75");
    auto icon = std::dynamic_pointer_cast<ImageView>(layers[1]);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->image()->name(), FenkAssetsViewCell::kVideoIcon);
    EXPECT_EQ(icon->frame().x(), 2);
    auto duration = cell->durationLabel();
    ASSERT_TRUE(duration);
    EXPECT_TRUE(driver.isShowing("0:01"));
    // A 76-point label starting at x 0 and aligned right ends its text 2 points short of the
    // band's 78-point width.
    EXPECT_EQ(duration->frame(), (Rect{0, 0, 76, 20})) << "right-aligned 2 points from the edge";
    EXPECT_EQ(duration->textAlignment(), TextAlignment::Right);
    EXPECT_EQ(duration->font(), Font::system(12));
    EXPECT_EQ(duration->textColor(), Color::white());
    EXPECT_EQ(FenkAssetsViewCell::getTimeStringOfTimeInterval(1.96), "0:01");
    // 183845.5 s, which is 2 days 3 h 4 min 5.5 s, reads 3:04:05: the days are dropped and the
    // half second is truncated.
    EXPECT_EQ(FenkAssetsViewCell::getTimeStringOfTimeInterval(2 * 86400 + 3 * 3600 + 4 * 60 + 5.5), "3:04:05");
}

TEST_F(AlbumSelectionTest, ANoticeWithoutDetailsLeavesNothingPickedThatTheGridDoesNotMark) {
    picker = open<FenkAssetsPickerController>(100, 0);
    ASSERT_TRUE(driver.choosePhoto("IMG_0002.jpg"));
    // A notice with no change detail clears the pick. The same photo then takes a fresh pick and
    // the badge shows 1.
    PhotoAlbum::shared()->notifyChange();
    driver.runUntilIdle();
    expectShows({}, "after the notice");
    ASSERT_TRUE(driver.choosePhoto("IMG_0002.jpg"));
    expectShows({"IMG_0002.jpg"}, "picked again");
}

TEST_F(AlbumSelectionTest, OneUpdatedAssetMarksTheFirstCellOnlyWhenItIsTheAssetThatCellShows) {
    picker = open<FenkAssetsPickerController>(100, 0);
    ASSERT_TRUE(driver.choosePhoto("IMG_0001.jpg"));

    // Only the first of the change's four lists is filled: it names IMG_0002, which is not the
    // first cell's asset, so the marks stay as they are.
    change({{url("IMG_0002.jpg")}, {}, {}, {}});
    expectShows({"IMG_0001.jpg"}, "another asset updated");

    // A photo added since the grid was listed is not on show: the grid stays as it is.
    writeBluePhoto(cameraRoll() / "IMG_0005.jpg", {640, 480});
    change({{url("IMG_0005.jpg")}, {}, {}, {}});
    // Still three assets: the grid was not listed again for the new photo.
    EXPECT_EQ(picker->assets().size(), 3u);
    expectShows({"IMG_0001.jpg"}, "a new asset updated");

    // IMG_0003 is the asset the first cell shows, so its update marks that cell and adds it to the
    // picks.
    change({{url("IMG_0003.jpg")}, {}, {}, {}});
    expectShows({"IMG_0003.jpg", "IMG_0001.jpg"}, "the first asset on show updated");
    // A second identical update must not select it twice; expectShows' size check would catch a
    // duplicate.
    change({{url("IMG_0003.jpg")}, {}, {}, {}});
    expectShows({"IMG_0003.jpg", "IMG_0001.jpg"}, "updated again: still picked once");

    // An empty Change is a notice that names nothing. Unlike the argument-less notifyChange() in
    // the earlier test, it keeps the picks.
    change({});
    expectShows({"IMG_0003.jpg", "IMG_0001.jpg"}, "a notice that names nothing");
}

TEST_F(AlbumSelectionTest, TheFirstCellIsNotMarkedPastTheLimit) {
    // Photo limit 1: after one pick, an update of the first cell's asset must not push the picks
    // past the limit.
    picker = open<FenkAssetsPickerController>(1, 0);
    ASSERT_TRUE(driver.choosePhoto("IMG_0001.jpg"));
    change({{url("IMG_0003.jpg")}, {}, {}, {}});
    expectShows({"IMG_0001.jpg"}, "at the limit");
}

TEST_F(AlbumSelectionTest, AnUpdatedAlbumIsListedAgainWithThePicksMarkedAndTheGridAtItsTopWhenItGrew) {
    picker = open<FenkAssetsPickerController>(100, 0);
    ASSERT_TRUE(driver.choosePhoto("IMG_0002.jpg"));
    auto grid = driver.findOfType<KWPhotoGridView>();
    // Scrolls 40 points down so that the reset to 0 checked below shows up.
    grid->setContentOffset({0, 40});
    // Two pictures are written on top of one another: both updated, the album too.
    writeBluePhoto(cameraRoll() / "IMG_0005.jpg", {640, 480});
    writeBluePhoto(cameraRoll() / "IMG_0006.jpg", {640, 480});
    // Both new files are named in one notice; the album lists them again as five assets with the
    // newest first.
    change({{url("IMG_0005.jpg"), url("IMG_0006.jpg")}, {}, {}, {}});
    ASSERT_EQ(picker->assets().size(), 5u);
    EXPECT_EQ(picker->assets()[0]->name(), "IMG_0006.jpg");
    expectShows({"IMG_0002.jpg"}, "after two assets updated");
    EXPECT_EQ(driver.findOfType<KWPhotoGridView>()->contentOffset().y, 0) << "the album grew";

    // (That an album of the same size keeps the grid where it was: AlbumGridTest, on an album taller than
    // the grid.)
    change({{}, {PhotoAlbum::groupUrl(PhotoAlbum::kSavedPhotos)}, {}, {}});
    expectShows({"IMG_0002.jpg"}, "after the album updated");
}

// In photo mode the camera roll's row counts what the grid offers: its photos, not its video.
TEST_F(AlbumSelectionTest, TheCameraRollRowCountsWhatThePickersModeShows) {
    // Photo mode (limit 100, no video) expects "3", the camera roll's photos; video mode (photo
    // limit 0, one video) expects "1".
    for (auto [photos, videos, count] : {std::tuple{100, 0, "3"}, std::tuple{0, 1, "1"}}) {
        picker = open<FenkAssetsPickerController>(photos, videos);
        // Tag 103 followed by 0.4 s of animation brings up the group table.
        ASSERT_TRUE(driver.tapTag(103)) << driver.lastError();
        driver.advance(0.4);
        std::string shown = "(no row)";
        // The row is found by its title kSavedPhotos; "(no row)" makes a missing row fail with a
        // readable value.
        for (const auto& row : driver.findAllOfType<TableViewCell>())
            if (row->textLabel()->text() == PhotoAlbum::kSavedPhotos)
                shown = row->detailTextLabel()->text();
        EXPECT_EQ(shown, count) << "photo limit " << photos;
    }
}

} // namespace
