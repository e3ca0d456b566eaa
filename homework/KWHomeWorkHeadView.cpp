#include "homework/KWHomeWorkHeadView.h"

#include "homework/KWTaskTypeHeader.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform;

KWHomeWorkHeadView::KWHomeWorkHeadView(const Rect& frame) : View(frame) {
    auto image = std::make_shared<ImageView>();
    auto name = std::make_shared<Label>();
    name->setFont(Font::boldSystem(18));
    name->setTextColor(Color::black());
    auto detail = std::make_shared<Label>();
    detail->setFont(Font::system(16));
    addSubview(image);
    addSubview(name);
    addSubview(detail);
    imageView_ = image;
    nameLabel_ = name;
    detailLabel_ = detail;
    setBackgroundColor(Color::green());
}

void KWHomeWorkHeadView::setHeadType(unsigned headType) {
    headType_ = headType;
    static constexpr const char* kCodes[] = {"21", "22", "23"};
    const KWTaskTypeHeader::Kind& kind = *KWTaskTypeHeader::ofCode(kCodes[headType < 2 ? headType : 2]);
    if (auto image = imageView())
        image->setImage(Image::named(kind.picture));
    if (auto name = nameLabel())
        name->setText(kind.title);
    if (auto detail = detailLabel())
        detail->setText(kind.explanation);
}

void KWHomeWorkHeadView::layoutSubviews() {
    View::layoutSubviews();
    const double width = bounds().width();
    if (auto image = imageView())
        image->setFrame({20, 20, 45, 45});
    if (auto name = nameLabel())
        name->setFrame({70, 16, width - 80, 24});
    if (auto detail = detailLabel())
        detail->setFrame({70, 40, width - 80, 50});
}
