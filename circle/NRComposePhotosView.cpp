#include "circle/NRComposePhotosView.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TapGestureRecognizer.h"

using namespace platform;

NRComposePhotosView::NRComposePhotosView(const Rect& frame) : View(frame) {}

std::shared_ptr<NRComposePhotosView> NRComposePhotosView::create(const Rect& frame) {
    auto strip = std::make_shared<NRComposePhotosView>(frame);
    strip->setup();
    return strip;
}

void NRComposePhotosView::setup() {
    addImageBtn_ = std::make_shared<Button>(ButtonType::Custom);
    addImageBtn_->setBackgroundImage(Image::named(kAddPicture));
    std::weak_ptr<NRComposePhotosView> weak = std::static_pointer_cast<NRComposePhotosView>(shared_from_this());
    addImageBtn_->addAction(ControlEvent::TouchDown, [weak](Control& sender) {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto d = self->delegate())
            d->composePhotosViewDidClickAddBtn(*self, static_cast<Button&>(sender));
    });
    addSubview(addImageBtn_);
    setNeedsLayout();
}

void NRComposePhotosView::addImage(const std::shared_ptr<Image>& image) {
    auto thumbnail = std::make_shared<ImageView>(image);
    thumbnail->setContentMode(ContentMode::ScaleAspectFill);
    thumbnail->setClipsToBounds(true);
    thumbnail->setUserInteractionEnabled(true);
    std::weak_ptr<NRComposePhotosView> weak = std::static_pointer_cast<NRComposePhotosView>(shared_from_this());
    std::weak_ptr<ImageView> weakThumbnail = thumbnail;
    thumbnail->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([weak, weakThumbnail](TapGestureRecognizer&) {
            auto self = weak.lock();
            auto tapped = weakThumbnail.lock();
            if (!self || !tapped)
                return;
            if (auto d = self->delegate())
                d->composePhotosViewDidImageIndex(*self, tapped->tag());
        }));
    insertSubview(thumbnail, 0);
    setNeedsLayout();
    layoutIfNeeded();
}

void NRComposePhotosView::layoutSubviews() {
    const double side = (bounds().width() - 50) / kColumns;
    const auto& children = subviews();
    for (std::size_t i = 0; i < children.size(); ++i) {
        const double x = (side + kGap) * double(i % kColumns) + kGap;
        const double y = (side + kGap) * double(i / kColumns);
        children[i]->setFrame({x, y, side, side});
        children[i]->setTag(int(i));
    }
}
