/*
 * Each setter stores its value and then calls changed. changed lays out the owning bar again at
 * once if the weak owner still exists. An item with no owner, or whose owner is gone, only stores
 * the value.
 */
#include "platform/ui/TabBarItem.h"

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform {

TabBarItem::TabBarItem(std::string title, std::shared_ptr<Image> image, std::shared_ptr<Image> selectedImage)
    : title_(std::move(title)), image_(std::move(image)), selectedImage_(std::move(selectedImage)) {}

void TabBarItem::setTitle(std::string title) {
    title_ = std::move(title);
    changed();
}

void TabBarItem::setImage(std::shared_ptr<Image> image) {
    image_ = std::move(image);
    changed();
}

void TabBarItem::setSelectedImage(std::shared_ptr<Image> image) {
    selectedImage_ = std::move(image);
    changed();
}

// Sets both pictures with a single relayout rather than two.
void TabBarItem::setFinishedSelectedImage(std::shared_ptr<Image> selected, std::shared_ptr<Image> unselected) {
    selectedImage_ = std::move(selected);
    image_ = std::move(unselected);
    changed();
}

void TabBarItem::setImageInsets(const EdgeInsets& insets) {
    imageInsets_ = insets;
    changed();
}

void TabBarItem::setBadgeValue(std::string value) {
    badgeValue_ = std::move(value);
    changed();
}

void TabBarItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    changed();
}

void TabBarItem::changed() {
    // Layout runs at once, so the bar's buttons show the new value when the setter returns.
    if (auto bar = owner_.lock()) {
        bar->setNeedsLayout();
        bar->layoutIfNeeded();
    }
}

} // namespace platform
