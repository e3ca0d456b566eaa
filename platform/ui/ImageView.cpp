#include "platform/ui/ImageView.h"

namespace platform {

ImageView::ImageView() {
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

ImageView::ImageView(std::shared_ptr<Image> image) : image_(std::move(image)) {
    setUserInteractionEnabled(false);
    if (image_)
        setFrame({{0, 0}, image_->size()});
}

std::shared_ptr<Image> ImageView::currentImage() const {
    if (highlighted_ && highlightedImage_)
        return highlightedImage_;
    return image_;
}

Size ImageView::sizeThatFits(Size) const {
    auto img = currentImage();
    return img ? img->size() : Size{};
}

std::string ImageView::describeContent() const {
    auto img = currentImage();
    return img ? "image=" + img->describe() : std::string{};
}

} // namespace platform
