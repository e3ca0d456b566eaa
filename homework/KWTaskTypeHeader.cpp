#include "homework/KWTaskTypeHeader.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform;

const KWTaskTypeHeader::Kind* KWTaskTypeHeader::ofCode(const std::string& code) {
    static constexpr Kind kPicture{"imageicon.png", "图片作业", "老师布置了一道题目,由学生拍摄图片完成作业"};
    static constexpr Kind kAudio{"voiceicon.png", "音频作业", "老师布置了一道题目,由学生录一段声音完成作业"};
    static constexpr Kind kVideo{"videoicon.png", "视频作业", "老师布置了一道题目,由学生拍摄一段视频完成作业"};
    if (code == "21")
        return &kPicture;
    if (code == "22")
        return &kAudio;
    if (code == "23")
        return &kVideo;
    return nullptr;
}

void KWTaskTypeHeader::addTo(const std::shared_ptr<View>& view, const std::string& code) {
    const Kind* kind = ofCode(code);
    auto icon = std::make_shared<ImageView>(Rect{18, 18, 45, 45});
    auto title = std::make_shared<Label>(Rect{78, 16, 200, 24});
    title->setTextColor(Color::black());
    title->setFont(Font::boldSystem(20));
    auto explanation = std::make_shared<Label>(Rect{78, 40, view->bounds().width() - 90, 50});
    explanation->setNumberOfLines(2);
    explanation->setFont(Font::system(16));
    if (kind) {
        icon->setImage(Image::named(kind->picture));
        title->setText(kind->title);
        explanation->setText(kind->explanation);
    }
    view->addSubview(icon);
    view->addSubview(title);
    view->addSubview(explanation);
}
