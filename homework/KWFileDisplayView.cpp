#include "homework/KWFileDisplayView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform;

KWFileDisplayView::KWFileDisplayView(const Rect& frame) : View(frame) {
    auto image = std::make_shared<ImageView>(Rect{5, 5, 60, 60});
    image->setContentMode(ContentMode::ScaleAspectFit);
    addSubview(image);
    imageView_ = image;

    // The button is clear; the cross is a picture beneath it.
    const Rect corner{54, 0, 16, 16};
    auto cross = std::make_shared<ImageView>(corner);
    cross->setImage(Image::named(kDeletePicture));
    addSubview(cross);
    auto button = std::make_shared<Button>(ButtonType::Custom, corner);
    button->setBackgroundColor(Color::clear());
    addSubview(button);
    deleteButton_ = button;

    auto caption = std::make_shared<Label>(Rect{0, 65, 80, 15});
    caption->setFont(Font::system(12));
    caption->setTextAlignment(TextAlignment::Center);
    caption->setTextColor(Color::black());
    addSubview(caption);
    titleLabel_ = caption;
}
