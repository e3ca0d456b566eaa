// What the album picker's grid shows as picked: each cell's mark and the badge, through picks and library
// changes.
#include "media/FenkAssetsPickerController.h"
#include "media/FenkGroupPickerView.h"
#include "platform/media/Asset.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/media/AlbumFixture.h"
#include "ui/KWPhotoGridView.h"

#include <set>

namespace {

using namespace platform;

class AlbumSelectionTest : public AlbumFixture {
protected:
    // The names of the cells the grid shows marked, read from the cells themselves.
    std::set<std::string> markedCells() const {
        std::set<std::string> marked;
        auto grid = driver.findOfType<KWPhotoGridView>();
        EXPECT_TRUE(grid);
        if (!grid)
            return marked;
        const auto& cells = grid->subviews();
        EXPECT_EQ(cells.size(), picker->assets().size()) << "one cell per asset";
        for (std::size_t i = 0; i < cells.size() && i < picker->assets().size(); ++i)
            if (auto cell = std::dynamic_pointer_cast<Button>(cells[i]); cell && cell->isSelected())
                marked.insert(picker->assets()[i]->name());
        return marked;
    }
    std::string badge() const {
        for (const auto& l : driver.findAllOfType<Label>())
            if (l->frame() == Rect{235, 2, 22, 22})
                return l->text();
        return "(no badge)";
    }
    void expectShows(std::set<std::string> marked, const std::string& step) {
        EXPECT_EQ(markedCells(), marked) << step;
        EXPECT_EQ(badge(), std::to_string(marked.size())) << step;
        std::set<std::string> picked;
        for (const auto& a : picker->selectedAssets())
            picked.insert(a->name());
        EXPECT_EQ(picked, marked) << step << ": what a done would hand over";
        EXPECT_EQ(picker->selectedAssets().size(), marked.size()) << step << ": nothing picked twice";
    }
    void change(PhotoAlbum::Change change) {
        PhotoAlbum::shared()->notifyChange(std::move(change));
        driver.runUntilIdle();
    }
    std::string url(const char* name) const { return Asset::fromFile(cameraRoll() / name)->url(); }

    std::shared_ptr<FenkAssetsPickerController> picker;
};

TEST_F(AlbumSelectionTest, EveryCellsMarkAndTheBadgeFollowEachPickAndUnpick) {
    picker = open<FenkAssetsPickerController>(100, 0);
    expectShows({}, "opened");
    struct Step {
        const char* tap;
        std::set<std::string> marked;
    } steps[] = {
        {"IMG_0002.jpg", {"IMG_0002.jpg"}}, {"IMG_0002.jpg", {}},
        {"IMG_0003.jpg", {"IMG_0003.jpg"}}, {"IMG_0001.jpg", {"IMG_0003.jpg", "IMG_0001.jpg"}},
        {"IMG_0003.jpg", {"IMG_0001.jpg"}}, {"IMG_0001.jpg", {}},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(driver.choosePhoto(step.tap)) << driver.lastError();
        expectShows(step.marked, std::string("after a tap on ") + step.tap);
    }
}

// A notice that says nothing of what changed lists the camera roll anew with nothing marked: no pick stays
// behind that the grid does not show.
TEST_F(AlbumSelectionTest, ANoticeWithoutDetailsLeavesNothingPickedThatTheGridDoesNotMark) {
    picker = open<FenkAssetsPickerController>(100, 0);
    ASSERT_TRUE(driver.choosePhoto("IMG_0002.jpg"));
    PhotoAlbum::shared()->notifyChange();
    driver.runUntilIdle();
    expectShows({}, "after the notice");
    ASSERT_TRUE(driver.choosePhoto("IMG_0002.jpg"));
    expectShows({"IMG_0002.jpg"}, "picked again");
}

TEST_F(AlbumSelectionTest, OneUpdatedAssetMarksTheFirstCellOnlyWhenItIsTheAssetThatCellShows) {
    picker = open<FenkAssetsPickerController>(100, 0);
    ASSERT_TRUE(driver.choosePhoto("IMG_0001.jpg"));

    change({{url("IMG_0002.jpg")}, {}, {}, {}});
    expectShows({"IMG_0001.jpg"}, "another asset updated");

    // A photo added since the grid was listed is not on show: the grid stays as it is.
    writeBluePhoto(cameraRoll() / "IMG_0005.jpg", {640, 480});
    change({{url("IMG_0005.jpg")}, {}, {}, {}});
    EXPECT_EQ(picker->assets().size(), 3u);
    expectShows({"IMG_0001.jpg"}, "a new asset updated");

    change({{url("IMG_0003.jpg")}, {}, {}, {}});
    expectShows({"IMG_0003.jpg", "IMG_0001.jpg"}, "the first asset on show updated");
    change({{url("IMG_0003.jpg")}, {}, {}, {}});
    expectShows({"IMG_0003.jpg", "IMG_0001.jpg"}, "updated again: still picked once");

    change({});
    expectShows({"IMG_0003.jpg", "IMG_0001.jpg"}, "a notice that names nothing");
}

TEST_F(AlbumSelectionTest, TheFirstCellIsNotMarkedPastTheLimit) {
    picker = open<FenkAssetsPickerController>(1, 0);
    ASSERT_TRUE(driver.choosePhoto("IMG_0001.jpg"));
    change({{url("IMG_0003.jpg")}, {}, {}, {}});
    expectShows({"IMG_0001.jpg"}, "at the limit");
}

TEST_F(AlbumSelectionTest, AnUpdatedAlbumIsListedAgainWithThePicksMarkedAndTheGridAtItsTopWhenItGrew) {
    picker = open<FenkAssetsPickerController>(100, 0);
    ASSERT_TRUE(driver.choosePhoto("IMG_0002.jpg"));
    auto grid = driver.findOfType<KWPhotoGridView>();
    grid->setContentOffset({0, 40});
    // Two pictures are written on top of one another: both updated, the album too.
    writeBluePhoto(cameraRoll() / "IMG_0005.jpg", {640, 480});
    writeBluePhoto(cameraRoll() / "IMG_0006.jpg", {640, 480});
    change({{url("IMG_0005.jpg"), url("IMG_0006.jpg")}, {}, {}, {}});
    ASSERT_EQ(picker->assets().size(), 5u);
    EXPECT_EQ(picker->assets()[0]->name(), "IMG_0006.jpg");
    expectShows({"IMG_0002.jpg"}, "after two assets updated");
    EXPECT_EQ(driver.findOfType<KWPhotoGridView>()->contentOffset().y, 0) << "the album grew";

    driver.findOfType<KWPhotoGridView>()->setContentOffset({0, 40});
    change({{}, {PhotoAlbum::groupUrl(PhotoAlbum::kSavedPhotos)}, {}, {}});
    expectShows({"IMG_0002.jpg"}, "after the album updated");
    EXPECT_EQ(driver.findOfType<KWPhotoGridView>()->contentOffset().y, 40) << "same size: the grid stays";
}

// In photo mode the camera roll's row counts what the grid offers: its photos, not its video.
TEST_F(AlbumSelectionTest, TheCameraRollRowCountsWhatThePickersModeShows) {
    for (auto [photos, videos, count] : {std::tuple{100, 0, "3"}, std::tuple{0, 1, "1"}}) {
        picker = open<FenkAssetsPickerController>(photos, videos);
        ASSERT_TRUE(driver.tapTag(103)) << driver.lastError();
        driver.advance(0.4);
        std::string shown = "(no row)";
        for (const auto& row : driver.findAllOfType<TableViewCell>())
            if (row->textLabel()->text() == PhotoAlbum::kSavedPhotos)
                shown = row->detailTextLabel()->text();
        EXPECT_EQ(shown, count) << "photo limit " << photos;
    }
}

} // namespace
