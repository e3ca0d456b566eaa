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
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "tests/circle/CircleScreen.h"
#include "tests/support/ListRows.h"
#include "tests/support/TempDir.h"
#include "tests/support/TinyVideo.h"
#include "ui/KWPhotoGridView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace {

using namespace platform;

class Recorder : public DQAssetsPickerControllerDelegate {
public:
    void assetsPickerControllerDidFinishPickingAssets(DQAssetsPickerController&,
                                                      const std::vector<std::shared_ptr<Asset>>& assets) override {
        ++finished;
        for (const auto& a : assets)
            names.push_back(a->name());
    }
    void assetsPickerControllerDidCancel(DQAssetsPickerController&) override { ++cancelled; }
    int finished = 0;
    int cancelled = 0;
    std::vector<std::string> names;
};

class DQAssetsPickerTest : public CircleScreen {
protected:
    std::filesystem::path album(const std::string& name) const { return app.context().sandbox().media() / name; }
    void addPhotos(const std::string& albumName, int count, int from = 1) {
        std::filesystem::create_directories(album(albumName));
        for (int i = from; i < from + count; ++i) {
            auto bytes = png({40, 30});
            std::ofstream(album(albumName) / fmt::format("IMG_{:04}.png", i), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
    }
    void addVideo(const std::string& albumName, const std::string& file) {
        std::filesystem::create_directories(album(albumName));
        ASSERT_EQ(writeTinyVideo(album(albumName) / file), "");
    }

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
    static std::shared_ptr<DQAssetsGroupViewController> albums(const std::shared_ptr<DQAssetsPickerController>& p) {
        return std::dynamic_pointer_cast<DQAssetsGroupViewController>(p->viewControllers().front());
    }
    static std::shared_ptr<DQAssetsViewController> grid(const std::shared_ptr<DQAssetsPickerController>& p) {
        return std::dynamic_pointer_cast<DQAssetsViewController>(p->topViewController());
    }
    static std::vector<std::string> names(const std::shared_ptr<DQAssetsGroupViewController>& list) {
        std::vector<std::string> out;
        for (const auto& g : list->groups())
            out.push_back(g->name());
        return out;
    }

    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(DQAssetsPickerTest, TheCameraRollComesFirstAndEmptyAlbumsAreLeftOut) {
    addPhotos("Saved Photos", 2);
    addPhotos("Beach", 3);
    addVideo("Films", "IMG_0001.mp4");
    std::filesystem::create_directories(album("Empty"));
    auto picker = present();
    auto list = albums(picker);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "相册");
    EXPECT_EQ(names(list), (std::vector<std::string>{"Saved Photos", "Beach"})) << "an album of videos has no photo";
    auto row = scrollToCell<DQAssetsGroupViewCell>(*list->tableView(), {0, 1});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->textLabel()->text(), "Beach");
    EXPECT_EQ(row->detailTextLabel()->text(), "3");
    EXPECT_EQ(row->accessibilityLabel(), "Beach3 Photos");
    EXPECT_TRUE(driver.isShowing("取消"));
}

TEST_F(DQAssetsPickerTest, AnEmptyCameraRollIsNotListedAndNoPhotosShowsTheHeader) {
    std::filesystem::create_directories(album("Saved Photos"));
    addVideo("Films", "IMG_0001.mp4");
    auto list = albums(present());
    EXPECT_TRUE(list->groups().empty());
    EXPECT_TRUE(driver.isShowing(DQAssetsGroupViewController::kNoAssetsTitle));
    EXPECT_TRUE(driver.isShowing(DQAssetsGroupViewController::kNoAssetsMessage));
    EXPECT_FALSE(list->tableView()->isScrollEnabled());

    // With all assets admitted, the album of videos is listed.
    ASSERT_TRUE(driver.tap("取消"));
    auto all = present(DQAssetsPickerController::kNoLimit, AssetsGroup::Filter::AllAssets);
    EXPECT_EQ(names(albums(all)), (std::vector<std::string>{"Films"}));
}

TEST_F(DQAssetsPickerTest, ARefusedLibraryShowsWhyAndNothingCanBePicked) {
    addPhotos("Saved Photos", 2);
    PhotoAlbum::shared()->setAuthorization(PhotoAlbum::Authorization::Denied);
    auto list = albums(present());
    EXPECT_TRUE(list->groups().empty());
    EXPECT_EQ(list->title(), "");
    EXPECT_TRUE(driver.isShowing(DQAssetsGroupViewController::kRefusedTitle));
    EXPECT_TRUE(driver.isShowing(DQAssetsGroupViewController::kRefusedMessage));
    EXPECT_FALSE(driver.isShowing(DQAssetsGroupViewController::kNoAssetsTitle));
}

TEST_F(DQAssetsPickerTest, TheGridCountsTheAlbumAndItsSelection) {
    addPhotos("Saved Photos", 12);
    auto picker = present();
    ASSERT_TRUE(driver.tap("Saved Photos")) << driver.lastError();
    auto g = grid(picker);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->title(), "Saved Photos");
    EXPECT_EQ(g->assets().size(), 12u);
    EXPECT_EQ(g->assets().front()->name(), "IMG_0001.png") << "oldest first";
    EXPECT_TRUE(driver.isShowing("12 Photos"));
    EXPECT_FALSE(g->navigationItem()->rightBarButtonItem()) << "no confirm before the first tap";

    ASSERT_TRUE(driver.choosePhoto("IMG_0003.png"));
    ASSERT_TRUE(driver.choosePhoto("IMG_0001.png"));
    EXPECT_EQ(g->title(), "2 张被选中");
    ASSERT_TRUE(g->navigationItem()->rightBarButtonItem());
    EXPECT_EQ(g->navigationItem()->rightBarButtonItem()->title(), "确认");
    ASSERT_TRUE(driver.choosePhoto("IMG_0003.png"));
    EXPECT_EQ(g->title(), "1 张被选中");
    ASSERT_TRUE(driver.choosePhoto("IMG_0001.png"));
    EXPECT_EQ(g->title(), "Saved Photos");
    EXPECT_FALSE(g->navigationItem()->rightBarButtonItem()) << "nothing selected, nothing to confirm";

    ASSERT_TRUE(driver.choosePhoto("IMG_0007.png"));
    ASSERT_TRUE(driver.choosePhoto("IMG_0002.png"));
    ASSERT_TRUE(driver.tap("确认"));
    EXPECT_EQ(recorder->finished, 1);
    EXPECT_EQ(recorder->names, (std::vector<std::string>{"IMG_0002.png", "IMG_0007.png"})) << "grid order";
    EXPECT_FALSE(screen->presentedViewController()) << "the picker dismisses itself";
}

// An album's row shows its poster 78 points high; its grid opens with the newest photo at the bottom edge,
// the footer under it out of view.
TEST_F(DQAssetsPickerTest, TheRowsPosterIs78HighAndTheGridOpensOnTheNewestPhoto) {
    addPhotos("Saved Photos", 40);
    auto picker = present();
    auto row =
        std::dynamic_pointer_cast<DQAssetsGroupViewCell>(albums(picker)->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row);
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
    EXPECT_DOUBLE_EQ(g->collectionView()->contentOffset().y, lastRowBottom - shown);
    EXPECT_TRUE(driver.isOnScreen(*g->cells().back()));
    EXPECT_FALSE(driver.isOnScreen(*g->footer()));
}

TEST_F(DQAssetsPickerTest, TheFooterAndTitleTellPhotosFromVideos) {
    addPhotos("Mixed", 2);
    addVideo("Mixed", "IMG_0009.mp4");
    addVideo("Films", "IMG_0001.mp4");
    addVideo("Films", "IMG_0002.mp4");
    auto picker = present(DQAssetsPickerController::kNoLimit, AssetsGroup::Filter::AllAssets);
    ASSERT_TRUE(driver.tap("Mixed"));
    auto g = grid(picker);
    EXPECT_EQ(g->footer()->sectionLabel()->text(), "2 Photos, 1 Videos");
    ASSERT_TRUE(driver.choosePhoto("IMG_0009.mp4"));
    EXPECT_EQ(g->title(), "1 个被选中");
    ASSERT_TRUE(driver.choosePhoto("IMG_0001.png"));
    EXPECT_EQ(g->title(), "2 项被选中");
    ASSERT_TRUE(driver.tapBack());
    ASSERT_TRUE(driver.tap("Films"));
    EXPECT_EQ(grid(picker)->footer()->sectionLabel()->text(), "2 Videos");
    EXPECT_EQ(grid(picker)->title(), "Films") << "the selection of another album is dropped";
}

TEST_F(DQAssetsPickerTest, AtTheLimitATapIsRefusedWithTheHud) {
    addPhotos("Saved Photos", 8);
    auto picker = present(6);
    ASSERT_TRUE(driver.tap("Saved Photos"));
    for (int i = 1; i <= 6; ++i)
        ASSERT_TRUE(driver.choosePhoto(fmt::format("IMG_{:04}.png", i))) << i;
    EXPECT_FALSE(driver.choosePhoto("IMG_0007.png"));
    EXPECT_EQ(driver.hudText(), "已选中9项");
    EXPECT_EQ(grid(picker)->selectedAssets().size(), 6u);
    EXPECT_EQ(grid(picker)->title(), "6 张被选中");
    driver.advance(1);
    EXPECT_EQ(driver.hudText(), "") << "the error hides by itself";
    // Letting go of one makes room again.
    ASSERT_TRUE(driver.choosePhoto("IMG_0002.png"));
    EXPECT_TRUE(driver.choosePhoto("IMG_0007.png"));
}

TEST_F(DQAssetsPickerTest, WithALimitOfZeroConfirmHandsOverNothing) {
    addPhotos("Saved Photos", 2);
    auto picker = present(0);
    ASSERT_TRUE(driver.tap("Saved Photos"));
    EXPECT_FALSE(driver.choosePhoto("IMG_0001.png"));
    EXPECT_EQ(driver.hudText(), "已选中9项");
    ASSERT_TRUE(grid(picker)->navigationItem()->rightBarButtonItem()) << "the first tap installs confirm";
    driver.advance(1);
    ASSERT_TRUE(driver.tap("确认"));
    EXPECT_EQ(recorder->finished, 1);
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

    auto picker = DQAssetsPickerController::create();
    picker->setShowsCancelButton(false);
    screen->presentViewController(picker, false);
    driver.runUntilIdle();
    EXPECT_FALSE(albums(picker)->navigationItem()->rightBarButtonItem());
}

TEST_F(DQAssetsPickerTest, ASelectedCellIsVeiledAndMarked) {
    addPhotos("Saved Photos", 1);
    auto picker = present();
    ASSERT_TRUE(driver.tap("Saved Photos"));
    auto cell = driver.findOfType<DQAssetsViewCell>();
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->checkedMark()->isHidden());
    ASSERT_TRUE(driver.tap(cell));
    EXPECT_TRUE(cell->isSelected());
    EXPECT_FALSE(cell->checkedMark()->isHidden());
    EXPECT_EQ(cell->checkedMark()->image()->name(), DQAssetsViewCell::kCheckedMark);
    EXPECT_EQ(cell->type(), Asset::kTypePhoto);
    EXPECT_THAT(cell->accessibilityLabel(), ::testing::StartsWith("Photo, Landscape, "));
}

// Each cell is read as its kind, its shape and the date it was taken: a photo of today says "Today".
TEST_F(DQAssetsPickerTest, AGridCellIsReadAsItsKindItsShapeAndTheDayItWasTaken) {
    auto zone = std::make_unique<ScopedEnv>("TZ", "UTC");
    tzset();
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
    zone.reset();
    tzset();
}

} // namespace
