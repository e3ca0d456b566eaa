#pragma once

#include "platform/ui/Control.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
class Label;
} // namespace platform

// The micro-education list's title button: a right-aligned title and, on its right, the drop-down arrow
// "edu_image_arrow". It does nothing by itself; the screen sets the text and listens to its touch-up.
// Both subviews belong to the button (held weakly here, as subviews).
class KWWeiEduButton : public platform::Control {
public:
    static constexpr const char* kArrowPicture = "edu_image_arrow";

    explicit KWWeiEduButton(const platform::Rect& frame);
    std::string className() const override { return "KWWeiEduButton"; }

    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::ImageView> imageView() const { return imageView_.lock(); }

private:
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::ImageView> imageView_;
};
