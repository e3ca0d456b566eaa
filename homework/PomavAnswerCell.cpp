#include "homework/PomavAnswerCell.h"

#include "homework/AnswerView.h"
#include "homework/KWHomeWorkCellParts.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform;

namespace {

const Color kRowGrey = Color::fromRGB255(235, 235, 235);
const Color kBoxGrey = Color::fromRGB255(240, 241, 242);

// A label on the grey of the likes and the comment.
std::shared_ptr<Label> boxLabel(const Rect& frame) {
    auto label = KWHomeWorkCellParts::label(frame, 14, Color::black());
    label->setBackgroundColor(kBoxGrey);
    label->setNumberOfLines(0);
    label->setAdjustsFontSizeToFitWidth(true);
    return label;
}

} // namespace

PomavAnswerCell::PomavAnswerCell() : TableViewCell(TableViewCellStyle::Subtitle, kReuseIdentifier) {
    setSelectionStyle(CellSelectionStyle::None);
    setBackgroundColor(kRowGrey);
}

Color PomavAnswerCell::barColour(const std::string& buttonTag) {
    if (buttonTag == "21")
        return Color::fromRGB255(87, 202, 240);
    if (buttonTag == "22")
        return Color::fromRGB255(246, 175, 60);
    return Color::fromRGB255(239, 118, 114);
}

std::string PomavAnswerCell::barPicture(const std::string& buttonTag) {
    if (buttonTag == "21")
        return "newImage.png";
    if (buttonTag == "22")
        return "newVi.png";
    if (buttonTag == "23")
        return "newVo.png";
    return "noimage";
}

double PomavAnswerCell::heightFor(const Json& answer) {
    const bool hasLikers = !json::text(answer, "supportlist").empty();
    if (!json::text(answer, "comment").empty())
        return (hasLikers ? kCommentTopUnderLikers : kCommentTop) + kCommentHeight + kBottomGap;
    return hasLikers ? kBaseHeight + kLikersHeight : kBaseHeight;
}

void PomavAnswerCell::take(const Json& answer, const std::string& buttonTag, const std::string& commentLine,
                           bool canComment, double width) {
    // A reused cell starts empty.
    KWHomeWorkCellParts::empty(*this);
    const double height = heightFor(answer);

    card_ = std::make_shared<View>(Rect{65, 0, width - 72, height - 5});
    card_->setBackgroundColor(Color::white());
    card_->layer().cornerRadius = 3;
    contentView()->addSubview(card_);

    sizeButton_ = std::make_shared<Button>(ButtonType::Custom, Rect{71, 5, 235, 35});
    sizeButton_->setTitle(AnswerView::sizeText(double(json::longValue(json::member(answer, "filesize")))));
    sizeButton_->setTitleColor(Color::white());
    sizeButton_->setBackgroundColor(barColour(buttonTag));
    auto picture = std::make_shared<ImageView>(Rect{10, 5, 25, 25});
    picture->setImage(Image::named(barPicture(buttonTag)));
    sizeButton_->addSubview(picture);
    contentView()->addSubview(sizeButton_);

    timeLabel_ = KWHomeWorkCellParts::label({71, 50, 170, 20}, 12, Color::lightGray());
    timeLabel_->setText(json::text(answer, "timename"));
    contentView()->addSubview(timeLabel_);

    const std::string supportlist = json::text(answer, "supportlist");
    heart_ = std::make_shared<ImageView>(Rect{71, 82, 25, 25});
    heart_->setImage(Image::named("support2.png"));
    heart_->setBackgroundColor(kBoxGrey);
    heart_->setHidden(supportlist.empty());
    contentView()->addSubview(heart_);
    likers_ = boxLabel({95, 82, 210, 25});
    likers_->setText(supportlist);
    likers_->setHidden(supportlist.empty());
    contentView()->addSubview(likers_);

    const double commentTop = supportlist.empty() ? kCommentTop : kCommentTopUnderLikers;
    comment_ = boxLabel({71, commentTop, 235, kCommentHeight});
    comment_->setText(commentLine);
    comment_->setHidden(commentLine.empty());
    contentView()->addSubview(comment_);

    likeButton_ = std::make_shared<Button>(ButtonType::Custom, Rect{275, 40, 35, 35});
    likeButton_->setContentEdgeInsets({5, 5, 5, 5});
    likeButton_->setImage(Image::named(json::intValue(answer, "support") == 1 ? "support2.png" : "support1.png"));
    contentView()->addSubview(likeButton_);

    commentButton_ = std::make_shared<Button>(ButtonType::Custom, Rect{240, 40, 35, 35});
    commentButton_->setImageEdgeInsets({5, 5, 5, 5});
    commentButton_->setImage(Image::named("comment1.png"));
    commentButton_->setImage(Image::named("comment2.png"), ControlState::Highlighted);
    commentButton_->setHidden(!canComment);
    contentView()->addSubview(commentButton_);

    deleteButton_ = std::make_shared<Button>(ButtonType::Custom, Rect{175, 47, 40, 25});
    deleteButton_->setTitle("删除");
    deleteButton_->setTitleColor(Color::lightGray());
    deleteButton_->titleLabel()->setFont(Font::system(12));
    deleteButton_->setBackgroundColor(Color::clear());
    contentView()->addSubview(deleteButton_);
}
