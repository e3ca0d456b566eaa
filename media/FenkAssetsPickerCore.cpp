#include "media/FenkAssetsPickerCore.h"

#include "media/FenkAssetsViewCell.h"
#include "media/FenkGroupPickerView.h"
#include "media/FenkStateOverlay.h"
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
constexpr double kBadgeSide = 22;
constexpr double kButtonCorner = 4;
constexpr double kHairline = 0.5;
constexpr const char* kNoImage = "FenkAssetPickerController.bundle/fenkAP_ico_no_image";
constexpr const char* kNoVideo = "FenkAssetPickerController.bundle/fenkAP_ico_no_video";
constexpr const char* kNoAccess = "FenkAssetPickerController.bundle/fenkAP_ico_no_access";
// The overlays' texts keep clear of the screen's edges by this much.
constexpr double kTextMargin = 20;

// A centred label of up to five lines across the overlay, as high as its text.
std::shared_ptr<Label> overlayLabel(const View& overlay, const std::string& text, const Font& font,
                                    const Color& colour) {
    const double width = overlay.bounds().width() - 2 * kTextMargin;
    auto label = std::make_shared<Label>(Rect{kTextMargin, 0, width, 0});
    label->setText(text);
    label->setFont(font);
    label->setTextColor(colour);
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(5);
    label->setFrame({kTextMargin, 0, width, std::ceil(label->sizeThatFits({width, TextMetrics::unlimited}).height)});
    return label;
}

// The overlay's picture, centred across it.
std::shared_ptr<ImageView> overlayPicture(const View& overlay, const char* name) {
    auto picture = std::make_shared<ImageView>(Image::named(name));
    picture->setFrame({0, 0, overlay.bounds().width(), picture->image()->size().height});
    picture->setContentMode(ContentMode::Center);
    return picture;
}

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
    collectionView_ = std::make_shared<KWPhotoGridView>(
        Rect{0, 0, 320, height - 112}, "FenkAssetsGridView", KWPhotoGridView::Layout{kCell, 1, 1, kColumns},
        [](const Rect& frame) { return std::make_shared<FenkAssetsViewCell>(frame); }, weak);
    collectionView_->setAlwaysBounceVertical(true);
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
    btnCamera_->layer().cornerRadius = kButtonCorner;
    bottomView_->addSubview(btnCamera_);
    btnDone_ = button(104, "完成", {260, 9, 55, 30}, bottomView_);
    btnDone_->layer().cornerRadius = kButtonCorner;
    btnDone_->setClipsToBounds(true);
    // The count badge: a red disc.
    labNum_ = std::make_shared<Label>(Rect{235, 2, kBadgeSide, kBadgeSide});
    labNum_->setBackgroundColor(Color::red());
    labNum_->layer().cornerRadius = kBadgeSide / 2;
    labNum_->setClipsToBounds(true);
    labNum_->setTextColor(Color::white());
    labNum_->setTextAlignment(TextAlignment::Center);
    labNum_->setAdjustsFontSizeToFitWidth(true);
    bottomView_->addSubview(labNum_);
    auto hairline = std::make_shared<View>(Rect{0, 0, bottomView_->bounds().width(), kHairline});
    hairline->setBackgroundColor(Color::black().withAlpha(0.15));
    hairline->setAutoresizingMask(Autoresizing::FlexibleWidth);
    bottomView_->addSubview(hairline);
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

    noAssetView_ = makeNoAssetView(photoMode);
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
    // Access given back: the picker is whole again and shows the album anew, with the empty overlay when
    // the album is empty, never under the refused one.
    const bool wasRefused = refusedView_ != nullptr;
    if (wasRefused)
        leaveRefused();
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
    if (showCameraRoll || !assetsGroup_ || wasRefused)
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
    // Another album opens at its top, its newest, as the picker first opens; scrolled there before the
    // reload, so only the rows there get cells.
    collectionView_->setContentOffset(collectionView_->minContentOffset());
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

bool FenkAssetsPickerCore::isAssetPicked(std::size_t index) const {
    return index < assets_.size() && std::find(selected_.begin(), selected_.end(), assets_[index]) != selected_.end();
}

void FenkAssetsPickerCore::reloadGrid() {
    collectionView_->reloadAssets();
    noAssetView_->setHidden(!assets_.empty());
    updateBadge();
}

bool FenkAssetsPickerCore::toggleAt(std::size_t index) {
    if (index >= assets_.size())
        return false;
    const auto& asset = assets_[index];
    auto picked = std::find(selected_.begin(), selected_.end(), asset);
    const bool select = picked == selected_.end();
    if (!select) {
        selected_.erase(picked);
    } else {
        // At the limit a tap selects nothing and says nothing.
        if (int(selected_.size()) >= maximumNumberOfSelection_)
            return false;
        selected_.push_back(asset);
    }
    markCell(index, select);
    updateBadge();
    return true;
}

void FenkAssetsPickerCore::markCell(std::size_t index, bool selected) {
    if (auto cell = std::dynamic_pointer_cast<FenkAssetsViewCell>(collectionView_->cellForItem(index)))
        cell->setSelected(selected);
}

void FenkAssetsPickerCore::updateBadge() {
    labNum_->setText(fmt::format("{}", selected_.size()));
}

std::shared_ptr<View> FenkAssetsPickerCore::makeNoAssetView(bool photoMode) const {
    auto overlay = std::make_shared<FenkStateOverlay>(collectionView_->frame());
    overlay->setAutoresizingMask(Autoresizing::FlexibleHeight);
    const Color grey = Color::fromRGB255(153, 153, 153);
    // The picture ends 10 points above the centre; the title ends and the message starts 30 below it.
    auto picture = overlayPicture(*overlay, photoMode ? kNoImage : kNoVideo);
    picture->setTag(30);
    overlay->addPiece(picture, -10 - picture->frame().height());
    auto title = overlayLabel(*overlay, photoMode ? "No Photos or Videos" : "No Videos", Font::system(19), grey);
    title->setTag(31);
    overlay->addPiece(title, 30 - title->frame().height());
    auto message = overlayLabel(*overlay,
                                photoMode ? "You can sync photos onto your iPhone using iTunes."
                                          : "You can sync videos onto your iPhone using iTunes.",
                                Font::system(15), grey);
    message->setTag(32);
    overlay->addPiece(message, 30);
    return overlay;
}

std::shared_ptr<View> FenkAssetsPickerCore::makeRefusedView() const {
    auto overlay = std::make_shared<FenkStateOverlay>(collectionView_->frame());
    overlay->setAutoresizingMask(Autoresizing::FlexibleHeight);
    const Color colour = Color::fromRGB255(129, 136, 148);
    // The picture ends 20 points above the centre; the title follows 10 points under it, the message 5
    // under the title.
    auto picture = overlayPicture(*overlay, kNoAccess);
    overlay->addPiece(picture, -20 - picture->frame().height());
    auto title =
        overlayLabel(*overlay, "This app does not have access to your photos or videos.", Font::boldSystem(17), colour);
    overlay->addPiece(title, -20 + 10);
    auto message = overlayLabel(*overlay, "You can enable access in Privacy Settings.", Font::system(14), colour);
    overlay->addPiece(message, -20 + 10 + title->frame().height() + 5);
    return overlay;
}

void FenkAssetsPickerCore::showRefused() {
    setTitle("");
    noAssetView_->setHidden(true);
    if (!refusedView_) {
        refusedView_ = makeRefusedView();
        view()->insertSubviewAbove(refusedView_, collectionView_.get());
    }
    btnDone_->setEnabled(false);
    btnCamera_->setEnabled(false);
    btnTitle_->setTitle("Not Allowed");
    btnTitle_->setImage(nullptr);
}

void FenkAssetsPickerCore::leaveRefused() {
    refusedView_->removeFromSuperview();
    refusedView_.reset();
    btnDone_->setEnabled(true);
    btnCamera_->setEnabled(true);
    btnTitle_->setImage(Image::named(kTitleArrow));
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
