/*
 * A tagged control whose image view, added in the constructor and held weakly, is resized to the
 * bounds each time the frame is set.
 */
#include "circle/KWAdvertisementView.h"

#include "platform/ui/ImageView.h"

using namespace platform;

KWAdvertisementView::KWAdvertisementView(const Rect& frame) : Control(frame) {
    setTag(kTag);
    auto image = std::make_shared<ImageView>(bounds());
    image->setContentMode(ContentMode::ScaleAspectFill);
    image->setClipsToBounds(true);
    addSubview(image);
    imageView_ = image;
}

void KWAdvertisementView::setFrame(const Rect& frame) {
    Control::setFrame(frame);
    if (auto image = imageView())
        image->setFrame(bounds());
}
