#include "ui/KWAssetGridCell.h"

#include "platform/media/Asset.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/NSDateTimeInterval.h"

using namespace platform;

namespace {

constexpr double kEdge = 2;

} // namespace

KWAssetGridCell::KWAssetGridCell(const Rect& frame, Pictures pictures)
    : CollectionViewCell(frame, kReuseIdentifier), pictures_(std::move(pictures)) {
    setOpaque(true);
    thumbnail_ = std::make_shared<ImageView>(Rect{0, 0, kSide, kSide});
    thumbnail_->setContentMode(ContentMode::ScaleAspectFill);
    thumbnail_->setClipsToBounds(true);
    addSubview(thumbnail_);
    veil_ = std::make_shared<View>(bounds());
    veil_->setBackgroundColor(Color::white().withAlpha(kVeilAlpha));
    veil_->setHidden(true);
    addSubview(veil_);
    checked_ = markView(pictures_.checkedMark);
    checked_->setHidden(true);
    addSubview(checked_);
    if (!pictures_.uncheckedMark.empty()) {
        unchecked_ = markView(pictures_.uncheckedMark);
        addSubview(unchecked_);
    }
}

std::shared_ptr<ImageView> KWAssetGridCell::markView(const std::string& name) const {
    auto mark = std::make_shared<ImageView>(Image::named(name));
    const Size size = mark->image()->size();
    mark->setFrame({bounds().width() - pictures_.markInset - size.width, pictures_.markInset, size.width, size.height});
    return mark;
}

void KWAssetGridCell::show(const std::shared_ptr<Asset>& asset, bool picked) {
    bindAsset(asset);
    KWAssetGridCell::setSelected(picked);
}

void KWAssetGridCell::bindAsset(const std::shared_ptr<Asset>& asset) {
    showAsset(asset, asset ? NSDateTimeInterval::timeDescriptionOfTimeInterval(asset->duration()) : std::string());
}

void KWAssetGridCell::showAsset(const std::shared_ptr<Asset>& asset, std::string durationText) {
    asset_ = asset;
    if (band_) {
        band_->removeFromSuperview();
        band_.reset();
        duration_.reset();
    }
    if (!asset) {
        thumbnail_->setImage(nullptr);
        return;
    }
    thumbnail_->setImage(asset->thumbnail());
    type_ = asset->typeText();
    title_ = std::move(durationText);
    if (asset->isPhoto())
        return;
    band_ = std::make_shared<View>(Rect{0, kSide - kTitleHeight, kSide, kTitleHeight});
    auto gradient = std::make_shared<ImageView>(band_->bounds());
    gradient->setImage(Image::drawn("gradient clear to black 0.8, stops 0 and 0.75", band_->bounds().size));
    band_->addSubview(gradient);
    auto icon = std::make_shared<ImageView>(Image::named(pictures_.videoIcon));
    const Size iconSize = icon->image()->size();
    icon->setFrame({kEdge, (kTitleHeight - iconSize.height) / 2, iconSize.width, iconSize.height});
    band_->addSubview(icon);
    duration_ = std::make_shared<Label>(Rect{0, 0, kSide - kEdge, kTitleHeight});
    duration_->setText(title_);
    duration_->setFont(Font::system(kTitleFontSize));
    duration_->setTextColor(Color::white());
    duration_->setTextAlignment(TextAlignment::Right);
    duration_->setLineBreakMode(LineBreakMode::TruncateTail);
    band_->addSubview(duration_);
    insertSubviewBelow(band_, veil_.get());
}

void KWAssetGridCell::setSelected(bool on) {
    Control::setSelected(on);
    veil_->setHidden(!on);
    checked_->setHidden(!on);
    if (unchecked_)
        unchecked_->setHidden(on);
}
