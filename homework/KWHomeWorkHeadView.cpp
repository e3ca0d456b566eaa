#include "homework/KWHomeWorkHeadView.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform;

namespace {

struct Kind {
    const char* picture;
    const char* title;
    const char* explanation;
};
constexpr Kind kKinds[] = {
    {"imageicon.png", "图片作业", "老师布置了一道题目,由学生拍摄图片完成作业"},
    {"voiceicon.png", "音频作业", "老师布置了一道题目,由学生录一段声音完成作业"},
    {"videoicon.png", "视频作业", "老师布置了一道题目,由学生拍摄一段视频完成作业"},
};

} // namespace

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
    const Kind& kind = kKinds[headType < 2 ? headType : 2];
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
