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

using namespace platform;

DQAssetsViewController::DQAssetsViewController(std::shared_ptr<AssetsGroup> group) : assetsGroup_(std::move(group)) {}

std::shared_ptr<DQAssetsPickerController> DQAssetsViewController::picker() const {
    return std::dynamic_pointer_cast<DQAssetsPickerController>(navigationController());
}

void DQAssetsViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    setNavigationBarEdit();
    view()->setBackgroundColor(Color::white());
    auto weak = weakSelf<DQAssetsViewController>();
    collectionView_ =
        std::make_shared<KWPhotoGridView>(view()->bounds(), "DQAssetsGridView", [weak](const std::string& name) {
            auto self = weak.lock();
            return self && self->chooseByName(name);
        });
    collectionView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    collectionView_->setBackgroundColor(Color::white());
    view()->addSubview(collectionView_);
    footer_ = std::make_shared<DQAssetsSupplementaryView>(
        Rect{0, 0, collectionView_->bounds().width(), DQAssetsSupplementaryView::kHeight});
}

void DQAssetsViewController::viewWillAppear(bool animated) {
    UIViewControllerExtend::viewWillAppear(animated);
    setupAssets();
}

void DQAssetsViewController::setupAssets() {
    setTitle(assetsGroup_ ? assetsGroup_->name() : "");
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
    reloadGrid();
    if (!cells_.empty()) {
        // The newest asset, last in the grid, comes into view at the bottom edge; the footer under it
        // may stay out of view.
        const double bottom = cells_.back()->frame().maxY() - collectionView_->bounds().height();
        collectionView_->setContentOffset({0, std::max(0.0, bottom)}, true);
    }
}

void DQAssetsViewController::reloadGrid() {
    for (const auto& cell : cells_)
        cell->removeFromSuperview();
    cells_.clear();
    footer_->removeFromSuperview();
    const double width = collectionView_->bounds().width();
    // The flow layout spreads a row's cells over the width, at least kSpacing apart.
    const double gap = std::max(kSpacing, (width - kColumns * kCellSide) / (kColumns - 1));
    auto weak = weakSelf<DQAssetsViewController>();
    for (std::size_t i = 0; i < assets_.size(); ++i) {
        const double x = double(i % kColumns) * (kCellSide + gap);
        const double y = kTopInset + double(i / kColumns) * (kCellSide + kSpacing);
        auto cell = std::make_shared<DQAssetsViewCell>(Rect{x, y, kCellSide, kCellSide});
        cell->bind(assets_[i]);
        cell->addAction(ControlEvent::TouchUpInside, [weak, i](Control&) {
            if (auto self = weak.lock())
                self->didTapCell(i);
        });
        collectionView_->addSubview(cell);
        cells_.push_back(cell);
    }
    const std::size_t rows = (assets_.size() + kColumns - 1) / kColumns;
    const double gridBottom = kTopInset + double(rows) * (kCellSide + kSpacing);
    footer_->setFrame({0, gridBottom, width, DQAssetsSupplementaryView::kHeight});
    footer_->setNumberOfPhotosAndVideos(numberOfPhotos_, numberOfVideos_);
    collectionView_->addSubview(footer_);
    collectionView_->setContentSize({width, footer_->frame().maxY()});
    // A fresh load drops the selection.
    navigationItem()->setRightBarButtonItem(nullptr);
    setTitleWithSelectedIndexPaths();
}

bool DQAssetsViewController::chooseByName(const std::string& name) {
    for (std::size_t i = 0; i < assets_.size(); ++i)
        if (assets_[i]->name() == name)
            return didTapCell(i);
    return false;
}

std::vector<std::shared_ptr<Asset>> DQAssetsViewController::selectedAssets() const {
    std::vector<std::shared_ptr<Asset>> out;
    for (const auto& cell : cells_)
        if (cell->isSelected())
            out.push_back(cell->asset());
    return out;
}

bool DQAssetsViewController::didTapCell(std::size_t index) {
    if (index >= cells_.size())
        return false;
    auto& cell = cells_[index];
    const std::size_t selected = selectedAssets().size();
    if (cell->isSelected()) {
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
    if (std::int64_t(selected) >= limit) {
        HUDHelper::showError(kLimitText);
        return false;
    }
    cell->setSelected(true);
    setTitleWithSelectedIndexPaths();
    return true;
}

void DQAssetsViewController::showConfirmButton() {
    auto weak = weakSelf<DQAssetsViewController>();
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
    const char* pattern = photos && videos ? "{} 项被选中" : photos ? "{} 张被选中" : "{} 个被选中";
    setTitle(fmt::format(fmt::runtime(pattern), selected.size()));
}

void DQAssetsViewController::finishPickingAssets() {
    if (auto owner = picker())
        owner->finishPickingAssets(selectedAssets());
}
