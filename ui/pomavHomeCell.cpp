#include "ui/pomavHomeCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMetrics.h"
#include "ui/NoticeAuthor.h"
#include "ui/NoticeDaySections.h"
#include "ui/NoticeStyle.h"

using namespace platform;

namespace {

const Color kContentBackground = Color::fromRGB255(235, 235, 235);
constexpr Font kSmallFont = Font::system(15);
constexpr Font kPartakeFont = Font::system(13);

bool isHomework(int type) {
    return type >= 21 && type <= 23;
}

const char* typePicture(int type) {
    switch (type) {
    case pomavHomeCell::kNoticeType:
        return "Icon_notice2";
    case 21:
        return "SY_home_picture";
    case 22:
        return "SY_home_audio";
    default:
        return "SY_home_vedio";
    }
}

} // namespace

pomavHomeCell::pomavHomeCell() : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier) {
    setSelectionStyle(CellSelectionStyle::None);
}

std::shared_ptr<pomavHomeCell> pomavHomeCell::cellWithTableView(TableView& tableView) {
    if (auto cell = std::dynamic_pointer_cast<pomavHomeCell>(tableView.dequeueReusableCell(kReuseIdentifier)))
        return cell;
    return std::make_shared<pomavHomeCell>();
}

void pomavHomeCell::addLabel(std::shared_ptr<Label>& label, const Rect& frame, std::string text, Font font) {
    label = std::make_shared<Label>(frame);
    label->setText(std::move(text));
    label->setFont(font);
    contentView()->addSubview(label);
}

void pomavHomeCell::initView(const Json& record) {
    contentView()->removeAllSubviews();
    fbType_Label_.reset();
    view_content_.reset();
    img_type_.reset();
    lbl_content_.reset();
    partin_Label_.reset();
    img_praise_.reset();
    lbl_users_.reset();
    btn_praise_.reset();

    const int type = json::intValue(record, "type");
    const auto date = NoticeDaySections::dateParts(json::text(record, "time"));

    addLabel(lbl_day_, NoticeStyle::kDayFrame, date[2], Font::system(23));
    lbl_day_->setTextAlignment(TextAlignment::Center);
    addLabel(lbl_month_, NoticeStyle::kMonthFrame, date[1] + "月", Font::system(17));
    lbl_month_->setTextAlignment(TextAlignment::Center);

    const std::string name = json::text(record, "realname") + "老师";
    const double nameWidth = TextMetrics::width(name, NoticeStyle::kNameFont);
    addLabel(lbl_name_, {64, 5, nameWidth, 25}, name, NoticeStyle::kNameFont);
    lbl_name_->setTextColor(NoticeStyle::kNameColor);

    const bool notice = type == kNoticeType;
    if (notice || isHomework(type)) {
        addLabel(fbType_Label_, {64 + nameWidth + 10, 5, 50, 25}, notice ? "通知" : "作业", kSmallFont);
        fbType_Label_->setTextColor(Color::lightGray());
    }
    addLabel(lbl_class_, {64, 35, 236, 15}, "发送至：" + json::text(record, "gradeclassname"), kSmallFont);
    lbl_class_->setTextColor(Color::lightGray());

    if (notice || isHomework(type)) {
        view_content_ = std::make_shared<View>(Rect{64, 62, 236, 30});
        view_content_->setBackgroundColor(kContentBackground);
        img_type_ = std::make_shared<ImageView>(Rect{3, 3, 23, 24});
        img_type_->setImage(Image::named(typePicture(type)));
        view_content_->addSubview(img_type_);
        lbl_content_ = std::make_shared<Label>(Rect{30, 0, 206, 30});
        lbl_content_->setText(json::text(record, "content"));
        lbl_content_->setFont(kSmallFont);
        lbl_content_->setNumberOfLines(0);
        if (!notice)
            lbl_content_->setLineBreakMode(LineBreakMode::WordWrap);
        view_content_->addSubview(lbl_content_);
        contentView()->addSubview(view_content_);
    }

    btn_del_ = std::make_shared<Button>(ButtonType::Custom, notice ? Rect{64, 100, 75, 20} : Rect{64, 98, 30, 30});
    auto deleteLabel = std::make_shared<Label>(Rect{0, 0, 40, 30});
    deleteLabel->setText(kDeleteTitle);
    deleteLabel->setFont(kSmallFont);
    deleteLabel->setTextColor(Color::lightGray());
    btn_del_->addSubview(deleteLabel);
    const bool mine = NoticeAuthor::isUser(record);
    btn_del_->setHidden(!mine);
    contentView()->addSubview(btn_del_);

    if (isHomework(type)) {
        const std::string partake = json::text(record, "partakenum");
        const bool counted = !partake.empty() && partake != "0";
        addLabel(partin_Label_, {counted ? 250.0 : 225.0, 5, 100, 25},
                 partake == "0" ? "还没有人参与"
                 : counted      ? partake + "人参与"
                                : "",
                 kPartakeFont);
        partin_Label_->setTextColor(Color::lightGray());
    }

    separator_ = std::make_shared<Label>(mine ? Rect{64, 129, 256, 1} : Rect{64, 105, 256, 1});
    separator_->layer().borderWidth = 0.7;
    separator_->layer().borderColor = NoticeStyle::kSeparatorColor;
    contentView()->addSubview(separator_);
}

void pomavHomeCell::showLikes(const Json& record) {
    // Between the text box and the separator, right of the delete button.
    const bool liked = json::text(record, "support") == "1";
    const bool anyone = json::intValue(record, "supportnum") != 0;
    img_praise_ = std::make_shared<ImageView>(Rect{150, 95, 12, 12});
    img_praise_->setImage(Image::named(kPraisePicture));
    img_praise_->setHidden(!anyone);
    contentView()->addSubview(img_praise_);
    addLabel(lbl_users_, {166, 94, 84, 14}, json::text(record, "supportlist"), Font::system(12));
    lbl_users_->setTextColor(Color::lightGray());
    lbl_users_->setHidden(!anyone);
    btn_praise_ = std::make_shared<Button>(ButtonType::Custom, Rect{254, 92, 46, 18});
    btn_praise_->setTitle(std::string(liked ? kLikedTitle : kLikeTitle));
    btn_praise_->setTitleColor(NoticeStyle::kNameColor);
    contentView()->addSubview(btn_praise_);
}
