#pragma once

#include "platform/ui/Control.h"

#include <memory>

namespace platform {
class ImageView;
class Label;
} // namespace platform

// One row of the share panel: a 20 by 20 picture at the left, the title after it.
// Thread rules: main thread only.
class KWThirdShareButton : public platform::Control {
public:
    explicit KWThirdShareButton(const platform::Rect& frame);
    std::string className() const override { return "KWThirdShareButton"; }

    std::shared_ptr<platform::ImageView> imageView() const { return imageView_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }

    std::string displayedText() const override;

private:
    std::weak_ptr<platform::ImageView> imageView_;
    std::weak_ptr<platform::Label> titleLabel_;
};
