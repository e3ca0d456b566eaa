#include "homework/AnswerView.h"

#include "homework/KWAutoTimeLabel.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/TextParts.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "services/KWSession.h"

#include <fmt/format.h>

#include <algorithm>

using namespace platform;

namespace {

constexpr const char* kAvatarPlaceholder = "user_photo@2x.png";
const Color kGold = Color::fromRGB255(255, 215, 0);
constexpr double kPanelWidth = 240;
constexpr double kBoxWidth = 220;

std::shared_ptr<Label> label(const Rect& frame, double fontSize) {
    auto l = std::make_shared<Label>(frame);
    l->setFont(Font::system(fontSize));
    return l;
}

std::shared_ptr<Button> pictureButton(const Rect& frame, const char* picture) {
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setContentEdgeInsets({5, 5, 5, 5});
    button->setImage(Image::named(picture));
    return button;
}

struct TypeLook {
    const char* icon;
    Color bar;
};

// The bar of a homework kind; none for an unknown kind.
std::optional<TypeLook> lookOf(const std::string& type) {
    if (type == "21")
        return TypeLook{"ic_photo_small.png", Color::fromRGB255(102, 212, 243)};
    if (type == "22")
        return TypeLook{"homework_image_audio_playing3", Color::fromRGB255(252, 188, 77)};
    if (type == "23")
        return TypeLook{"ic_video_small.png", Color::fromRGB255(245, 140, 133)};
    return std::nullopt;
}

// Whether `id` names the current user; an empty id names nobody.
bool isCurrentUser(const std::string& id) {
    return !id.empty() && id == KWSession::account();
}

} // namespace

AnswerView::AnswerView() : View(Rect{0, 0, 320, 150}) {
    imv_ = std::make_shared<ImageView>(Rect{8.5, 0, 48, 50});
    imv_->setImage(Image::named(kAvatarPlaceholder));
    addSubview(imv_);
    nameLab_ = label({3.5, 50, 58, 24}, 13);
    nameLab_->setTextAlignment(TextAlignment::Center);
    addSubview(nameLab_);

    mainView_ = std::make_shared<View>(Rect{70, 15, kPanelWidth, 135});
    mainView_->setBackgroundColor(Color::white());
    addSubview(mainView_);

    sizeView_ = std::make_shared<View>(Rect{10, 10, kBoxWidth, 30});
    sizeView_->setBackgroundColor(kGold);
    mainView_->addSubview(sizeView_);
    typeView_ = std::make_shared<ImageView>(Rect{2, 0, 30, 30});
    typeView_->setTag(kTypeViewTag);
    sizeView_->addSubview(typeView_);
    timeLabel_ = std::make_shared<KWAutoTimeLabel>(Rect{32, 0, 100, 30});
    timeLabel_->setTag(KWAnswerTimeLabel::kTag);
    timeLabel_->setTextColor(Color::white());
    sizeView_->addSubview(timeLabel_);
    size_ = label({kPanelWidth - 100, 0, 70, 30}, 13);
    size_->setTextColor(Color::white());
    size_->setTextAlignment(TextAlignment::Right);
    sizeView_->addSubview(size_);

    time_ = label({10, 47, 320, 18}, 14);
    time_->setTextColor(Color::fromRGB255(204, 195, 204));
    mainView_->addSubview(time_);
    del_ = std::make_shared<Button>(ButtonType::Custom, Rect{150, 47, 30, 20});
    del_->setTitle("删除");
    del_->titleLabel()->setFont(Font::system(12));
    del_->setTitleColor(Color::lightGray());
    del_->setBackgroundColor(Color::clear());
    mainView_->addSubview(del_);
    supportButton_ = pictureButton({203, 38, 34.5, 34.5}, "support1.png");
    mainView_->addSubview(supportButton_);
    cancelButton_ = pictureButton({203, 38, 34.5, 34.5}, "support2.png");
    mainView_->addSubview(cancelButton_);
    commentButton_ = pictureButton({180, 38, 34.5, 34.5}, "comment2.png");
    mainView_->addSubview(commentButton_);

    extensionView_ = std::make_shared<View>(Rect{10, commentButton_->frame().maxY() + 1, kBoxWidth, 50});
    extensionView_->setBackgroundColor(Color::white(234 / 255.0));
    mainView_->addSubview(extensionView_);
    lineView_ = std::make_shared<View>(Rect{0, 25, kBoxWidth, 1});
    lineView_->setBackgroundColor(Color::white(204 / 255.0, 0.87));
    extensionView_->addSubview(lineView_);
    iconView_ = std::make_shared<ImageView>(Rect{3, 1, 27, 20});
    iconView_->setImage(Image::named("support2.png"));
    extensionView_->addSubview(iconView_);
    supportlab_ = label({36, 1, 175, 25}, 11);
    supportlab_->setBackgroundColor(Color::clear());
    extensionView_->addSubview(supportlab_);
    comment_ = label({25, 27, 187, kCommentLineHeight}, 13);
    comment_->setBackgroundColor(Color::clear());
    comment_->setNumberOfLines(0);
    comment_->setLineBreakMode(LineBreakMode::CharWrap);
    extensionView_->addSubview(comment_);
}

std::string AnswerView::answerId() const {
    return json::text(dic1_, "taskfileid");
}

std::string AnswerView::sizeText(double v) {
    if (v < 1024)
        return fmt::format("{:.0f}B", v);
    if (v >= 1073741824)
        return fmt::format("{:.2f}GB", v / 1073741824);
    if (v >= 1048576)
        return fmt::format("{:.2f}MB", v / 1048576);
    return fmt::format("{:.2f}KB", v / 1024);
}

std::string AnswerView::dateStringWithString(const std::string& time) {
    auto when = DateFormatter::parse("yyyy-MM-dd HH:mm:ss", time);
    if (!when)
        return {};
    auto field = [&](const char* pattern) { return std::stoi(DateFormatter::format(pattern, *when)); };
    return fmt::format("{:2d}月{:2d}日 {:02d}:{:02d}", field("M"), field("d"), field("H"), field("m"));
}

std::string AnswerView::supportText(const std::string& supportlist, const std::string& supportnum) {
    const auto names = TextParts::split(supportlist, ',');
    std::string text = names[0];
    if (names.size() >= 2)
        text += "," + names[1];
    if (names.size() > 2)
        text += "等" + supportnum + "人";
    return text + "觉得很赞";
}

void AnswerView::showSupport(const std::string& supportlist, const Json& supportnum) {
    supportlab_->setText(supportText(supportlist, json::text(supportnum)));
    // A count that is missing or not a number reads as nobody.
    const bool nobody = json::intValue(supportnum) == 0;
    supportlab_->setHidden(nobody);
    iconView_->setHidden(nobody);
}

void AnswerView::showComment(const std::string& text) {
    comment_->setText(text);
    comment_->setHidden(text.empty());
    const Size needed = TextMetrics::measure(text, comment_->font(), comment_->frame().width(), LineBreakMode::CharWrap,
                                             0, kCommentMeasureLimit);
    Rect frame = comment_->frame();
    frame.size.height = std::max(kCommentLineHeight, needed.height);
    comment_->setFrame(frame);
}

void AnswerView::takeAnswerView(const Json& answer, const Json& task) {
    dic1_ = answer.is_object() ? answer : Json::object();
    const Json& h = task.is_object() ? task : Json::object();
    nameLab_->setText(json::text(dic1_, "username"));
    setImageWithURL(imv_, json::text(dic1_, "head"), Image::named(kAvatarPlaceholder));
    size_->setText(sizeText(static_cast<double>(json::longValue(json::member(dic1_, "filesize")))));
    time_->setText(dateStringWithString(json::text(dic1_, "time")));
    showSupport(json::text(dic1_, "supportlist"), json::member(dic1_, "supportnum"));

    if (auto look = lookOf(json::text(h, "type"))) {
        typeView_->setImage(Image::named(look->icon));
        sizeView_->setBackgroundColor(look->bar);
        if (json::text(h, "type") == "22") {
            std::vector<std::shared_ptr<Image>> frames;
            for (int i = 1; i <= 3; ++i)
                frames.push_back(Image::named(fmt::format("homework_image_audio_playing{}", i)));
            typeView_->setAnimationImages(std::move(frames));
            typeView_->setAnimationDuration(2.0);
        }
    }

    const std::string remark = json::text(dic1_, "comment");
    showComment(remark.empty() ? "" : fmt::format("{}老师点评：{}", json::text(h, "realname"), remark));

    const bool publisher = isCurrentUser(json::text(h, "userid"));
    del_->setHidden(!(publisher || isCurrentUser(json::text(dic1_, "userid"))));
    commentButton_->setHidden(!publisher);
    const bool liked = json::text(dic1_, "support") == "1";
    cancelButton_->setHidden(!liked);
    supportButton_->setHidden(liked);
    resetAn();
}

void AnswerView::setSupport(const Json& reply, const std::string& sv) {
    const bool liked = sv == "1";
    supportButton_->setHidden(liked);
    cancelButton_->setHidden(!liked);
    showSupport(json::text(reply, "supportlist"), json::member(reply, "supportnum"));
    resetAn();
}

void AnswerView::setCommentString(const std::string& text) {
    showComment(text);
    resetAn();
}

void AnswerView::resetAn() {
    const bool likes = !supportlab_->isHidden();
    const bool remark = !comment_->isHidden();
    extensionView_->setHidden(!likes && !remark);
    lineView_->setHidden(!(likes && remark));
    if (likes && remark) {
        Rect line = lineView_->frame();
        line.origin.y = supportlab_->frame().maxY() + 1;
        lineView_->setFrame(line);
    }
    double height = remark ? comment_->frame().height() : -10;
    Rect commentFrame = comment_->frame();
    if (likes) {
        height = std::max(0.0, height) + supportlab_->frame().height() + 10;
        commentFrame.origin.y = supportlab_->frame().maxY() + 10;
    } else {
        commentFrame.origin.y = supportlab_->frame().y();
    }
    comment_->setFrame(commentFrame);
    if (height > 0 && remark)
        height += 10;
    Rect box = extensionView_->frame();
    // A hidden box keeps no negative height; the panel still counts it.
    box.size.height = std::max(0.0, height);
    extensionView_->setFrame(box);

    Rect panel = mainView_->frame();
    panel.origin.y = imv_->frame().y();
    panel.size.height = height + box.y() + 5;
    mainView_->setFrame(panel);
    setFrame({0, 0, 320, panel.height() + imv_->frame().y()});
}
