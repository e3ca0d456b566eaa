#include "circle/NRTrendsPhotoView.h"

#include "circle/NRTrendsPhotosView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"

std::shared_ptr<NRTrendsPhotoView> NRTrendsPhotoView::create() {
    auto view = std::make_shared<NRTrendsPhotoView>(Key{});
    std::weak_ptr<NRTrendsPhotoView> weak = view;
    view->btn_->addAction(platform::ControlEvent::TouchUpInside, [weak](platform::Control&) {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto grid = std::dynamic_pointer_cast<NRTrendsPhotosView>(self->superview()))
            grid->photoViewClick(self);
    });
    return view;
}

NRTrendsPhotoView::NRTrendsPhotoView(Key) : btn_(std::make_shared<platform::Button>()) {
    addSubview(btn_);
}

void NRTrendsPhotoView::setPhoto(NRPhoto photo) {
    photo_ = std::move(photo);
    platform::setImageWithURL(std::static_pointer_cast<platform::ImageView>(shared_from_this()), photo_.smallurl,
                              platform::Image::named(kPlaceholder));
}
