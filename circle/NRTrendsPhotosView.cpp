#include "circle/NRTrendsPhotosView.h"

#include "circle/NRTrendsFrame.h"
#include "circle/NRTrendsPhotoView.h"
#include "platform/core/Context.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"

#include <algorithm>
#include <cstdint>
#include <limits>

using platform::Rect;

namespace {

constexpr Rect kSinglePhotoFrame{0, 0, 200, 150};
constexpr double kPitch = 75;
constexpr double kThumbnailSide = 70;
// A thumbnail's button is tagged with the picture's file id plus this.
constexpr std::int64_t kButtonTagBase = 5000;

int buttonTag(const NRPhoto& photo) {
    const std::int64_t tag = platform::json::intValue(platform::Json(photo.ffid)) + kButtonTagBase;
    return int(std::min<std::int64_t>(tag, std::numeric_limits<int>::max()));
}

} // namespace

std::shared_ptr<NRTrendsPhotosView> NRTrendsPhotosView::create() {
    return std::make_shared<NRTrendsPhotosView>(Key{});
}

NRTrendsPhotosView::NRTrendsPhotosView(Key) {
    setBackgroundColor(platform::Color::clear());
    for (std::size_t i = 0; i < kMaxPhotos; ++i) {
        photoViewArr_[i] = NRTrendsPhotoView::create();
        photoViewArr_[i]->setTag(int(i));
        addSubview(photoViewArr_[i]);
    }
}

platform::Size NRTrendsPhotosView::sizeWithPhotosCount(std::size_t count) {
    return NRTrendsFrame::photosSize(count);
}

void NRTrendsPhotosView::setImg_urls(std::vector<NRPhoto> pictures) {
    img_urls_ = std::move(pictures);
    const std::size_t count = img_urls_.size();
    const int columns = NRTrendsFrame::photosColumns(count);
    for (std::size_t i = 0; i < kMaxPhotos; ++i) {
        const auto& thumbnail = photoViewArr_[i];
        if (i >= count) {
            thumbnail->setHidden(true);
            continue;
        }
        thumbnail->setHidden(false);
        thumbnail->setBackgroundColor(platform::Color::clear());
        thumbnail->setContentMode(platform::ContentMode::ScaleAspectFill);
        thumbnail->setClipsToBounds(true);
        const int column = int(i) % columns;
        const int row = int(i) / columns;
        thumbnail->setFrame(count == 1 ? kSinglePhotoFrame
                                       : Rect{column * kPitch, row * kPitch, kThumbnailSide, kThumbnailSide});
        thumbnail->setPhoto(img_urls_[i]);
        thumbnail->setUserInteractionEnabled(true);
        thumbnail->setTag(int(i));

        const auto& button = thumbnail->btn();
        button->setBackgroundColor(platform::Color::clear());
        button->setFrame(thumbnail->bounds());
        button->setTag(buttonTag(img_urls_[i]));
    }
}

void NRTrendsPhotosView::photoViewClick(const std::shared_ptr<NRTrendsPhotoView>& thumbnail) {
    platform::Context::current().notifications().post(kPhotoViewClickNotification, thumbnail);
}
