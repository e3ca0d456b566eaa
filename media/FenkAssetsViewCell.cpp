#include "media/FenkAssetsViewCell.h"

#include "platform/media/Asset.h"
#include "platform/ui/Animation.h"
#include "ui/NSDateTimeInterval.h"

using namespace platform;

FenkAssetsViewCell::FenkAssetsViewCell(const Rect& frame)
    : KWAssetGridCell(frame, Pictures{kVideoIcon, kCheckedMark, kUncheckedMark, 2}) {}

void FenkAssetsViewCell::applyData(const std::shared_ptr<Asset>& asset) {
    showAsset(asset, asset ? getTimeStringOfTimeInterval(asset->duration()) : std::string());
}

std::string FenkAssetsViewCell::getTimeStringOfTimeInterval(double seconds) {
    return NSDateTimeInterval::timeDescriptionOfTimeInterval(seconds);
}

void FenkAssetsViewCell::setSelected(bool on) {
    const bool changed = on != isSelected();
    KWAssetGridCell::setSelected(on);
    if (!changed)
        return;
    const double scale = on ? 0.97 : 1.03;
    auto weak = weak_from_this();
    Animation::animate(
        kBounceSeconds, [this, scale] { setTransform(AffineTransform::scale(scale, scale)); },
        [weak](bool) {
            if (auto self = weak.lock())
                Animation::animate(kBounceSeconds, [self] { self->setTransform(AffineTransform::identity()); });
        });
}
