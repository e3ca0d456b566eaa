#include "circle/DQAssetsViewCell.h"

#include "platform/core/DateFormatter.h"
#include "platform/media/Asset.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/NSDateTimeInterval.h"

#include <chrono>

using namespace platform;

namespace {

constexpr double kEdge = 2;

std::shared_ptr<Image> checkedPicture() {
    return Image::named(DeviceProfile::current().systemVersion() < 7 ? DQAssetsViewCell::kCheckedMarkBefore7
                                                                     : DQAssetsViewCell::kCheckedMark);
}

} // namespace

DQAssetsViewCell::DQAssetsViewCell(const Rect& frame) : Control(frame) {
    setOpaque(true);
    thumbnail_ = std::make_shared<ImageView>(Rect{0, 0, kSide, kSide});
    thumbnail_->setContentMode(ContentMode::ScaleAspectFill);
    thumbnail_->setClipsToBounds(true);
    addSubview(thumbnail_);
    veil_ = std::make_shared<View>(bounds());
    veil_->setBackgroundColor(Color::white().withAlpha(kVeilAlpha));
    veil_->setHidden(true);
    addSubview(veil_);
    auto mark = checkedPicture();
    const Size markSize = mark->size();
    checked_ = std::make_shared<ImageView>(mark);
    checked_->setFrame({bounds().width() - markSize.width, 0, markSize.width, markSize.height});
    checked_->setHidden(true);
    addSubview(checked_);
}

void DQAssetsViewCell::bind(const std::shared_ptr<Asset>& asset) {
    asset_ = asset;
    if (band_) {
        band_->removeFromSuperview();
        band_.reset();
    }
    if (!asset)
        return;
    thumbnail_->setImage(asset->thumbnail());
    type_ = asset->typeText();
    title_ = NSDateTimeInterval::timeDescriptionOfTimeInterval(asset->duration());
    if (!asset->isPhoto()) {
        band_ = std::make_shared<View>(Rect{0, kSide - kTitleHeight, kSide, kTitleHeight});
        auto gradient = std::make_shared<ImageView>(band_->bounds());
        gradient->setImage(Image::drawn("gradient clear to black 0.8, stops 0 and 0.75", band_->bounds().size));
        band_->addSubview(gradient);
        auto icon = std::make_shared<ImageView>(Image::named(kVideoIcon));
        const Size iconSize = icon->image()->size();
        icon->setFrame({kEdge, (kTitleHeight - iconSize.height) / 2, iconSize.width, iconSize.height});
        band_->addSubview(icon);
        auto duration = std::make_shared<Label>(Rect{0, 0, kSide - kEdge, kTitleHeight});
        duration->setText(title_);
        duration->setFont(Font::system(kTitleFontSize));
        duration->setTextColor(Color::white());
        duration->setTextAlignment(TextAlignment::Right);
        duration->setLineBreakMode(LineBreakMode::TruncateTail);
        band_->addSubview(duration);
        insertSubviewBelow(band_, veil_.get());
    }
}

void DQAssetsViewCell::setSelected(bool on) {
    Control::setSelected(on);
    veil_->setHidden(!on);
    checked_->setHidden(!on);
}

std::string DQAssetsViewCell::accessibilityLabel() const {
    if (!asset_)
        return "";
    // Read only when asked: a video's size needs its first picture.
    auto picture = asset_->isPhoto() ? Image::fromFile(asset_->file()) : asset_->fullScreenImage();
    const Size size = picture ? picture->pixelSize() : Size{};
    const double taken = std::chrono::duration<double>(asset_->date().time_since_epoch()).count();
    return std::string(asset_->isPhoto() ? "Photo" : "Video") + ", " +
           (size.width <= size.height ? "Portrait" : "Landscape") + ", " +
           DateFormatter::styled(taken, DateFormatter::Style::Medium, DateFormatter::Style::Short, true);
}
