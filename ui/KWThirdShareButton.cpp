/*
 * Builds a share row with a picture and a title label, held weakly since the view tree owns them.
 */
#include "ui/KWThirdShareButton.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

KWThirdShareButton::KWThirdShareButton(const platform::Rect& frame) : platform::Control(frame) {
    auto image = std::make_shared<platform::ImageView>(platform::Rect{10, 11, 20, 20});
    image->setContentMode(platform::ContentMode::ScaleAspectFit);
    addSubview(image);
    imageView_ = image;

    // The title starts at x 40 and fills the rest: a 178-point row leaves it 138.
    auto title = std::make_shared<platform::Label>(platform::Rect{40, 11, frame.width() - 40, 20});
    title->setTextAlignment(platform::TextAlignment::Left);
    title->setTextColor(platform::Color::black());
    addSubview(title);
    titleLabel_ = title;
}

std::string KWThirdShareButton::displayedText() const {
    auto title = titleLabel();
    return title ? title->text() : std::string();
}
