#include "me/KWWeiEduButton.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform;

KWWeiEduButton::KWWeiEduButton(const Rect& frame) : Control(frame) {
    auto label = std::make_shared<Label>(Rect{0, 6, 80, 32});
    label->setFont(Font::system(17));
    label->setTextAlignment(TextAlignment::Right);
    addSubview(label);
    titleLabel_ = label;

    auto arrow = std::make_shared<ImageView>(Rect{80, 7, 30, 30});
    arrow->setContentMode(ContentMode::ScaleAspectFit);
    arrow->setImage(Image::named(kArrowPicture));
    addSubview(arrow);
    imageView_ = arrow;
}
