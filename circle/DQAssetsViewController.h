#pragma once

#include "ui/KWPhotoGridSource.h"
#include "ui/UIViewControllerExtend.h"

#include <memory>
#include <set>
#include <vector>

namespace platform {
class Asset;
class AssetsGroup;
} // namespace platform
class DQAssetsPickerController;
class DQAssetsSupplementaryView;
class KWPhotoGridView;

// One album of the picker as a grid, oldest first, scrolled to the newest; a footer counts its photos and
// videos. A tap selects or lets go of a cell, up to the picker's limit; the title counts the selection, and
// "确认" (there from the first tap while nothing is selected) hands the selected assets over. The album is
// read again each time the grid is about to appear. Only the rows in view have cells (KWPhotoGridView), so
// the selection is kept here by place in the grid, and a cell coming into view shows it.
// Thread rules: main thread only.
class DQAssetsViewController : public UIViewControllerExtend, public KWPhotoGridSource {
public:
    static constexpr double kCellSide = 78;
    static constexpr double kSpacing = 2;
    static constexpr double kTopInset = 9;
    static constexpr int kColumns = 4;
    static constexpr const char* kConfirmTitle = "确认";
    // The limit is what is left of nine photos a post, so reaching it means nine in all.
    static constexpr const char* kLimitText = "已选中9项";

    explicit DQAssetsViewController(std::shared_ptr<platform::AssetsGroup> group);
    std::string className() const override { return "DQAssetsViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // A tap on the cell of the asset at `index`: selects or lets go of it; false when it is refused (the limit).
    bool didTapCell(std::size_t index);
    // "确认".
    void finishPickingAssets();

    const std::shared_ptr<platform::AssetsGroup>& assetsGroup() const { return assetsGroup_; }
    const std::vector<std::shared_ptr<platform::Asset>>& assets() const { return assets_; }
    const std::vector<std::shared_ptr<platform::Asset>>& gridAssets() const override { return assets_; }
    bool isAssetPicked(std::size_t index) const override { return selected_.contains(index); }
    bool didTapAsset(std::size_t index) override { return didTapCell(index); }
    int numberOfPhotos() const { return numberOfPhotos_; }
    int numberOfVideos() const { return numberOfVideos_; }
    // The selected assets in grid order.
    std::vector<std::shared_ptr<platform::Asset>> selectedAssets() const;
    const std::shared_ptr<DQAssetsSupplementaryView>& footer() const { return footer_; }
    const std::shared_ptr<KWPhotoGridView>& collectionView() const { return collectionView_; }

private:
    std::shared_ptr<DQAssetsPickerController> picker() const;
    void setupAssets();
    void reloadGrid();
    void setTitleWithSelectedIndexPaths();
    void showConfirmButton();

    std::shared_ptr<platform::AssetsGroup> assetsGroup_;
    std::vector<std::shared_ptr<platform::Asset>> assets_;
    int numberOfPhotos_ = 0;
    int numberOfVideos_ = 0;
    std::shared_ptr<KWPhotoGridView> collectionView_;
    std::set<std::size_t> selected_; // places in the grid, so in grid order
    std::shared_ptr<DQAssetsSupplementaryView> footer_;
};
