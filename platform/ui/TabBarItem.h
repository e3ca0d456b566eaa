#pragma once

#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

namespace platform {

class Image;
class View;

// What the tab bar shows for one tab: title, pictures for the unselected and selected states, the
// pictures' insets and a badge. A change lays out the tab bar that shows the item again at once.
class TabBarItem {
public:
    TabBarItem() = default;
    TabBarItem(std::string title, std::shared_ptr<Image> image, std::shared_ptr<Image> selectedImage = nullptr);

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    // Falls back to image() when none is set.
    std::shared_ptr<Image> selectedImage() const { return selectedImage_ ? selectedImage_ : image_; }
    void setSelectedImage(std::shared_ptr<Image> image);
    // The platform's "finished" pictures: shown as given, without the bar's tint.
    void setFinishedSelectedImage(std::shared_ptr<Image> selected, std::shared_ptr<Image> unselected);
    const EdgeInsets& imageInsets() const { return imageInsets_; }
    void setImageInsets(const EdgeInsets& insets);
    // Empty: no badge.
    const std::string& badgeValue() const { return badgeValue_; }
    void setBadgeValue(std::string value);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // The bar that shows this item.
    void setOwner(std::weak_ptr<View> bar) { owner_ = std::move(bar); }

private:
    void changed();
    std::string title_;
    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> selectedImage_;
    EdgeInsets imageInsets_;
    std::string badgeValue_;
    bool enabled_ = true;
    int tag_ = 0;
    std::weak_ptr<View> owner_;
};

} // namespace platform
