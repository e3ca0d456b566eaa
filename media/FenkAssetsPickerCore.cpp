#include "media/FenkAssetsPickerCore.h"

#include "media/FenkAssetsViewCell.h"
#include "media/FenkGroupPickerView.h"
#include "media/KWStudentUpMode.h"
#include "platform/core/Context.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/Asset.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextMetrics.h"
#include "ui/KWPhotoGridView.h"
#include "ui/KWVideoCompression.h"

#include <fmt/format.h>

#include <algorithm>
#include <numbers>

using namespace platform;

namespace {

constexpr double kCell = 78;
constexpr int kColumns = 4;
constexpr const char* kTitleArrow = "FenkAssetPickerController.bundle/fenkAP_ico_arrow_down";
constexpr double kArrowTurnSeconds = 0.35;

} // namespace

FenkAssetsPickerCore::FenkAssetsPickerCore() : compression_(std::make_shared<KWVideoCompression>()) {}

FenkAssetsPickerCore::~FenkAssetsPickerCore() {
    Context::current().notifications().removeObserver(observer_.get());
}

void FenkAssetsPickerCore::viewDidLoad() {
    auto root = view();
    setLeftBarButton("", "", &FenkAssetsPickerCore::reBack, "");
    KWStudentUpMode::shareInstance();
    const double height = root->bounds().height();

    bool photoMode = maximumNumberOfSelectionPhoto_ != 0;
    filter_ = photoMode ? AssetsGroup::Filter::AllPhotos : AssetsGroup::Filter::AllVideos;
    maximumNumberOfSelection_ = photoMode ? maximumNumberOfSelectionPhoto_ : maximumNumberOfSelectionVideo_;

    auto weak = weakSelf<FenkAssetsPickerCore>();
    // One button per asset; choose-photo picks by the asset's name.
    collectionView_ = std::make_shared<KWPhotoGridView>(Rect{0, 0, 320, height - 112}, "FenkAssetsGridView",
                                                        [weak](const std::string& name) {
                                                            auto self = weak.lock();
                                                            return self && self->toggleAsset(name);
                                                        });
    collectionView_->setBackgroundColor(Color::white());
    // Under an opaque bar the screen is laid out below it, shorter than it is made here: the grid gives up
    // the height and the bottom bar keeps to the bottom edge, within reach.
    collectionView_->setAutoresizingMask(Autoresizing::FlexibleHeight);
    root->addSubview(collectionView_);

    bottomView_ = std::make_shared<View>(Rect{0, height - 48, 320, 48});
    bottomView_->setAutoresizingMask(Autoresizing::FlexibleTopMargin);
    bottomView_->setBackgroundColor(Color::fromRGB255(71, 71, 71));
    root->addSubview(bottomView_);
    auto button = [&](int tag, const std::string& title, Rect frame, std::shared_ptr<View> parent) {
        auto b = std::make_shared<Button>(ButtonType::Custom, frame);
        b->setTag(tag);
        b->setTitle(title);
        b->addAction(ControlEvent::TouchUpInside, [weak, tag](Control&) {
            if (auto self = weak.lock())
                self->btnAction(tag);
        });
        parent->addSubview(b);
        return b;
    };
    button(101, "关闭", {5, 9, 50, 30}, bottomView_);
    button(102, "预览", {60, 9, 50, 30}, bottomView_);
    btnCamera_ = std::make_shared<Button>(ButtonType::Custom, Rect{115, 9, 50, 30});
    btnCamera_->setBackgroundColor(Color::fromRGB255(46, 46, 46));
    bottomView_->addSubview(btnCamera_);
    btnDone_ = button(104, "完成", {260, 9, 55, 30}, bottomView_);
    labNum_ = std::make_shared<Label>(Rect{235, 2, 22, 22});
    labNum_->setBackgroundColor(Color::red());
    labNum_->setTextColor(Color::white());
    bottomView_->addSubview(labNum_);
    labelSelectedMedia_ = std::make_shared<Label>(Rect{170, 14, 60, 20});
    const bool many = maximumNumberOfSelection_ > 1;
    labelSelectedMedia_->setText(photoMode ? (many ? "Choose photos" : "Choose a photo")
                                           : (many ? "Choose videos" : "Choose a video"));
    bottomView_->addSubview(labelSelectedMedia_);

    btnTitle_ = std::make_shared<Button>(ButtonType::Custom, Rect{80, 0, 160, 44});
    btnTitle_->setTag(103);
    btnTitle_->setImage(Image::named(kTitleArrow));
    btnTitle_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->btnAction(103);
    });
    navigationItem()->setTitleView(btnTitle_);

    noAssetView_ = std::make_shared<Label>(collectionView_->frame());
    noAssetView_->setAutoresizingMask(Autoresizing::FlexibleHeight);
    noAssetView_->setNumberOfLines(5);
    noAssetView_->setHidden(true);
    // Over the grid, under the album list.
    root->insertSubviewBelow(noAssetView_, bottomView_.get());

    groups_ = std::make_shared<std::vector<std::shared_ptr<AssetsGroup>>>();
    groupPicker_ = FenkGroupPickerView::initWithGroups(groups_);
    groupPicker_->setBlockTouchCell([weak](int row) {
        if (auto self = weak.lock())
            self->showGroup(row);
    });
    // Open, the list covers the bottom bar too.
    root->insertSubviewAbove(groupPicker_, bottomView_.get());

    Context::current().notifications().addObserver(std::weak_ptr<void>(observer_), PhotoAlbum::kChangedNotification,
                                                   [weak](const Notification& note) {
                                                       auto info = note.userInfo;
                                                       MainQueue::async([weak, info] {
                                                           if (auto self = weak.lock())
                                                               self->assetsLibraryUpdated(info);
                                                       });
                                                   });
    setupGroups(true);
}

void FenkAssetsPickerCore::viewWillAppear(bool) {
    KWStudentUpMode::shareInstance()->clear();
}

void FenkAssetsPickerCore::viewDidDisappear(bool) {
    // Once covered, the picker no longer follows the library.
    Context::current().notifications().removeObserver(observer_.get());
}

void FenkAssetsPickerCore::setupGroups(bool showCameraRoll) {
    auto groups = PhotoAlbum::shared()->groups();
    groups_->clear();
    if (!groups) {
        showRefused();
        return;
    }
    for (auto& group : *groups) {
        group->setAssetsFilter(AssetsGroup::Filter::AllAssets);
        if (group->type() == AssetsGroup::kTypeSavedPhotos) {
            groups_->insert(groups_->begin(), group);
            if (showCameraRoll)
                assetsGroup_ = group;
        } else if (group->numberOfAssets() > 0) {
            groups_->push_back(group);
        }
    }
    // The album on show takes the picker's filter first, so its row counts what the grid shows.
    if (showCameraRoll || !assetsGroup_)
        setupAssets();
    groupPicker_->reloadData();
    if (!groups_->empty())
        groupPicker_->tableView()->selectRowAtIndexPath(IndexPath::forRow(0, 0));
}

void FenkAssetsPickerCore::setupAssets() {
    if (!assetsGroup_ && !groups_->empty())
        assetsGroup_ = groups_->front();
    assets_.clear();
    // The grid is made anew with nothing marked, so nothing stays picked.
    selected_.clear();
    if (assetsGroup_) {
        setTitle(assetsGroup_->name());
        assetsGroup_->setAssetsFilter(filter_);
        auto all = assetsGroup_->assets();
        assets_.assign(all.rbegin(), all.rend());
    }
    reloadGrid();
}

void FenkAssetsPickerCore::showGroup(int row) {
    if (row < 0 || std::size_t(row) >= groups_->size())
        return;
    assetsGroup_ = (*groups_)[std::size_t(row)];
    setupAssets();
    groupPicker_->tableView()->selectRowAtIndexPath(IndexPath::forRow(row, 0));
    groupPicker_->dismiss(true);
    turnArrow();
}

void FenkAssetsPickerCore::setTitle(std::string title) {
    btnTitle_->setTitle(title);
    // The arrow to the right of the name.
    const double text = std::ceil(TextMetrics::width(title, btnTitle_->titleLabel()->font()));
    const double arrow = btnTitle_->imageView()->image() ? btnTitle_->imageView()->image()->size().width : 0;
    btnTitle_->setTitleEdgeInsets({0, -arrow, 0, arrow});
    btnTitle_->setImageEdgeInsets({0, text, 0, -text});
    ViewController::setTitle(std::move(title));
}

void FenkAssetsPickerCore::turnArrow() {
    const bool open = groupPicker_->isOpen();
    Animation::animate(kArrowTurnSeconds, [arrow = btnTitle_->imageView(), open] {
        arrow->setTransform(open ? AffineTransform::rotation(std::numbers::pi) : AffineTransform::identity());
    });
}

void FenkAssetsPickerCore::reloadGrid() {
    for (auto& cell : std::vector(collectionView_->subviews()))
        cell->removeFromSuperview();
    auto weak = weakSelf<FenkAssetsPickerCore>();
    for (std::size_t i = 0; i < assets_.size(); ++i) {
        const auto& asset = assets_[i];
        auto cell = std::make_shared<FenkAssetsViewCell>(
            Rect{double(i % kColumns) * (kCell + 1), 1 + double(i / kColumns) * (kCell + 1), kCell, kCell});
        cell->applyData(asset);
        cell->setSelected(std::find(selected_.begin(), selected_.end(), asset) != selected_.end());
        cell->addAction(ControlEvent::TouchUpInside, [weak, name = asset->name()](Control&) {
            if (auto self = weak.lock())
                self->toggleAsset(name);
        });
        collectionView_->addSubview(cell);
    }
    collectionView_->setContentSize({320, 1 + double((assets_.size() + kColumns - 1) / kColumns) * (kCell + 1)});
    const bool photos = filter_ == AssetsGroup::Filter::AllPhotos;
    noAssetView_->setText(photos ? "No Photos or Videos\nYou can sync photos onto your iPhone using iTunes."
                                 : "No Videos\nYou can sync videos onto your iPhone using iTunes.");
    noAssetView_->setHidden(!assets_.empty());
    updateBadge();
}

bool FenkAssetsPickerCore::toggleAsset(const std::string& name) {
    auto it = std::find_if(assets_.begin(), assets_.end(), [&](const auto& a) { return a->name() == name; });
    if (it == assets_.end())
        return false;
    auto picked = std::find(selected_.begin(), selected_.end(), *it);
    const bool select = picked == selected_.end();
    if (!select) {
        selected_.erase(picked);
    } else {
        // At the limit a tap selects nothing and says nothing.
        if (int(selected_.size()) >= maximumNumberOfSelection_)
            return false;
        selected_.push_back(*it);
    }
    markCell(std::size_t(it - assets_.begin()), select);
    updateBadge();
    return true;
}

void FenkAssetsPickerCore::markCell(std::size_t index, bool selected) {
    const auto& cells = collectionView_->subviews();
    if (index >= cells.size())
        return;
    if (auto cell = std::dynamic_pointer_cast<FenkAssetsViewCell>(cells[index]))
        cell->setSelected(selected);
}

void FenkAssetsPickerCore::updateBadge() {
    labNum_->setText(fmt::format("{}", selected_.size()));
}

void FenkAssetsPickerCore::showRefused() {
    setTitle("");
    collectionView_->setHidden(true);
    noAssetView_->setText("This app does not have access to your photos or videos.\n"
                          "You can enable access in Privacy Settings.");
    noAssetView_->setHidden(false);
    btnDone_->setEnabled(false);
    btnCamera_->setEnabled(false);
    btnTitle_->setTitle("Not Allowed");
    btnTitle_->setImage(nullptr);
}

void FenkAssetsPickerCore::assetsLibraryUpdated(const std::any& info) {
    const auto* change = std::any_cast<PhotoAlbum::Change>(&info);
    if (!change) {
        setupGroups(true);
        return;
    }
    if (!change->insertedGroups.empty() || !change->deletedGroups.empty()) {
        setupGroups(false);
        return;
    }
    if (change->updatedAssets.size() >= 2 || !change->updatedGroups.empty())
        reloadKeepingSelection();
    else if (change->updatedAssets.size() == 1)
        selectIfFirst(change->updatedAssets.front());
}

void FenkAssetsPickerCore::reloadKeepingSelection() {
    if (!assetsGroup_)
        return;
    auto groups = PhotoAlbum::shared()->groups();
    if (!groups)
        return;
    // The picks are kept by URL: the new listing holds new assets.
    std::vector<std::string> picked;
    for (const auto& a : selected_)
        picked.push_back(a->url());
    const std::size_t before = assets_.size();
    for (const auto& g : *groups)
        if (g->name() == assetsGroup_->name())
            assetsGroup_ = g;
    setupAssets();
    for (const auto& url : picked)
        for (std::size_t i = 0; i < assets_.size(); ++i)
            if (assets_[i]->url() == url) {
                selected_.push_back(assets_[i]);
                markCell(i, true);
            }
    updateBadge();
    if (assets_.size() > before)
        collectionView_->setContentOffset({0, 0});
}

void FenkAssetsPickerCore::selectIfFirst(const std::string& url) {
    auto asset = PhotoAlbum::shared()->assetForURL(url);
    if (!asset || assets_.empty() || asset->url() != assets_.front()->url())
        return;
    const auto& first = assets_.front();
    // Marking it must not pick it twice, nor go past the limit.
    if (std::find(selected_.begin(), selected_.end(), first) != selected_.end() ||
        int(selected_.size()) >= maximumNumberOfSelection_)
        return;
    selected_.push_back(first);
    markCell(0, true);
    updateBadge();
}

void FenkAssetsPickerCore::btnAction(int tag) {
    switch (tag) {
    case 101:
        dismissViewController(true);
        break;
    case 103:
        groupPicker_->toggle();
        turnArrow();
        break;
    case 102:
    case 104:
        if (!selected_.empty())
            finishPickingAssets(tag, selected_);
        break;
    default:
        break;
    }
}

void FenkAssetsPickerCore::reBack() {
    if (groupPicker_->frame().y() < 0) {
        groupPicker_->show();
        turnArrow();
    } else if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void FenkAssetsPickerCore::removeHUD() {
    compression_->removeHUD();
}

const std::shared_ptr<ProgressHUD>& FenkAssetsPickerCore::ownHUD() const {
    return compression_->hud();
}

void FenkAssetsPickerCore::exportVideo(const std::shared_ptr<Asset>& video,
                                       std::function<void(const std::string& path)> done) {
    compression_->start(video->file(), view(), std::move(done));
}
