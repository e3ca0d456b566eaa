/*
 * Shows one album as a grid and keeps the selection for it. viewDidLoad builds the grid, which
 * asks this controller for its assets and picked state and reports taps here, plus a footer. Each
 * viewWillAppear runs setupAssets, which refills assets_ and the counts, and then reloadGrid
 * places the footer and drops the selection. Taps go through didTapCell, which keeps to the
 * picker's limit, shows or removes the confirm button and refreshes the title; the confirm button
 * hands selectedAssets to the picker.
 */
#include "circle/DQAssetsViewController.h"

#include "circle/DQAssetsPickerController.h"
#include "circle/DQAssetsSupplementaryView.h"
#include "circle/DQAssetsViewCell.h"
#include "platform/media/Asset.h"
#include "platform/media/AssetsGroup.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "ui/HUDHelper.h"
#include "ui/KWPhotoGridView.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

using namespace platform;

DQAssetsViewController::DQAssetsViewController(std::shared_ptr<AssetsGroup> group) : assetsGroup_(std::move(group)) {}

// Null when the controller is not inside a DQAssetsPickerController; setupAssets then sets no
// filter and didTapCell uses kNoLimit.
std::shared_ptr<DQAssetsPickerController> DQAssetsViewController::picker() const {
    return std::dynamic_pointer_cast<DQAssetsPickerController>(navigationController());
}

void DQAssetsViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    setNavigationBarEdit();
    view()->setBackgroundColor(Color::white());
    collectionView_ = std::make_shared<KWPhotoGridView>(
        view()->bounds(), "DQAssetsGridView", KWPhotoGridView::Layout{kCellSide, kSpacing, kTopInset, kColumns, true},
        [](const Rect& frame) { return std::make_shared<DQAssetsViewCell>(frame); },
        weakSelf<DQAssetsViewController>());
    collectionView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    collectionView_->setBackgroundColor(Color::white());
    view()->addSubview(collectionView_);
    // Only sized here; reloadGrid gives it its place under the last row and adds it to the grid.
    footer_ = std::make_shared<DQAssetsSupplementaryView>(
        Rect{0, 0, collectionView_->bounds().width(), DQAssetsSupplementaryView::kHeight});
}

void DQAssetsViewController::viewWillAppear(bool animated) {
    UIViewControllerExtend::viewWillAppear(animated);
    setupAssets();
}

void DQAssetsViewController::setupAssets() {
    setTitle(assetsGroup_ ? assetsGroup_->name() : "");
    // Cleared and recounted on every appearance, so counts and assets never carry over from an
    // earlier read or another filter.
    assets_.clear();
    numberOfPhotos_ = numberOfVideos_ = 0;
    if (assetsGroup_) {
        if (auto owner = picker())
            assetsGroup_->setAssetsFilter(owner->assetsFilter());
        for (const auto& asset : assetsGroup_->assets()) {
            assets_.push_back(asset);
            ++(asset->isPhoto() ? numberOfPhotos_ : numberOfVideos_);
        }
    }
    if (!assets_.empty()) {
        // The newest asset, last in the grid, comes into view at the bottom edge; the footer under it may stay
        // out of view. Scrolled there before the grid reloads, so that only the rows there get cells and
        // thumbnails.
        const double bottom =
            collectionView_->rectForItem(assets_.size() - 1).maxY() - collectionView_->bounds().height();
        // Clamped at 0 so that when the last item ends above the view's bottom edge the grid stays
        // at the top.
        collectionView_->setContentOffset({0, std::max(0.0, bottom)}, true);
    }
    reloadGrid();
}

void DQAssetsViewController::reloadGrid() {
    // A fresh load drops the selection.
    selected_.clear();
    collectionView_->reloadAssets();
    footer_->removeFromSuperview();
    const double width = collectionView_->bounds().width();
    // Rows rounded up: 9 assets in 4 columns give 3 rows, so gridBottom is 9 + 3 × (78 + 2) = 249,
    // the footer spans 249 to 293, and 293 becomes the content height.
    const std::size_t rows = (assets_.size() + kColumns - 1) / kColumns;
    const double gridBottom = kTopInset + double(rows) * (kCellSide + kSpacing);
    footer_->setFrame({0, gridBottom, width, DQAssetsSupplementaryView::kHeight});
    footer_->setNumberOfPhotosAndVideos(numberOfPhotos_, numberOfVideos_);
    collectionView_->addSubview(footer_);
    collectionView_->setContentSize({width, footer_->frame().maxY()});
    // With the selection gone the confirm button is removed and the title goes back to the album
    // name.
    navigationItem()->setRightBarButtonItem(nullptr);
    setTitleWithSelectedIndexPaths();
}

std::vector<std::shared_ptr<Asset>> DQAssetsViewController::selectedAssets() const {
    std::vector<std::shared_ptr<Asset>> out;
    // selected_ is an ordered set of grid places, so the result comes out in grid order.
    for (std::size_t index : selected_)
        out.push_back(assets_[index]);
    return out;
}

bool DQAssetsViewController::didTapCell(std::size_t index) {
    if (index >= assets_.size())
        return false;
    auto cell = std::dynamic_pointer_cast<DQAssetsViewCell>(collectionView_->cellForItem(index));
    // Count taken before the change: 1 on a deselect means the last selection is going, 0 on a
    // select means the first is coming.
    const std::size_t selected = selected_.size();
    if (selected_.contains(index)) {
        selected_.erase(index);
        if (cell)
            cell->setSelected(false);
        if (selected == 1)
            navigationItem()->setRightBarButtonItem(nullptr);
        setTitleWithSelectedIndexPaths();
        return true;
    }
    if (selected == 0)
        showConfirmButton();
    auto owner = picker();
    const std::int64_t limit = owner ? owner->maximumNumberOfSelection() : DQAssetsPickerController::kNoLimit;
    // With a limit of 3 and 3 already selected, a fourth tap is refused with the error text and
    // the selection stays as it was.
    if (std::int64_t(selected) >= limit) {
        HUDHelper::showError(kLimitText);
        return false;
    }
    selected_.insert(index);
    if (cell)
        cell->setSelected(true);
    setTitleWithSelectedIndexPaths();
    return true;
}

void DQAssetsViewController::showConfirmButton() {
    auto weak = weakSelf<DQAssetsViewController>();
    // The button holds only a weak reference, so it does not keep the controller alive and does
    // nothing once it is gone.
    auto confirm = BarButtonItem::withTitle(kConfirmTitle, [weak] {
        if (auto self = weak.lock())
            self->finishPickingAssets();
    });
    confirm->setStyle(BarButtonItem::Style::Plain);
    navigationItem()->setRightBarButtonItem(confirm);
}

void DQAssetsViewController::setTitleWithSelectedIndexPaths() {
    const auto selected = selectedAssets();
    if (selected.empty()) {
        setTitle(assetsGroup_ ? assetsGroup_->name() : "");
        return;
    }
    const bool photos = std::any_of(selected.begin(), selected.end(), [](const auto& a) { return a->isPhoto(); });
    const bool videos = std::any_of(selected.begin(), selected.end(), [](const auto& a) { return !a->isPhoto(); });
    // Both kinds selected, only photos, or only videos each pick their own pattern; the count
    // fills the braces.
    const char* pattern = photos && videos ? "{} 项被选中" : photos ? "{} 张被选中" : "{} 个被选中";
    setTitle(fmt::format(fmt::runtime(pattern), selected.size()));
}

void DQAssetsViewController::finishPickingAssets() {
    if (auto owner = picker())
        owner->finishPickingAssets(selectedAssets());
}
