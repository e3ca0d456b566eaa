#include "circle/sendMessageCell.h"

#include "platform/core/TextParts.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMetrics.h"
#include "ui/NoticeDaySections.h"
#include "ui/NoticeStyle.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

using namespace platform;

namespace {

const Color kPraiseBackground = Color::fromRGB255(235, 235, 235);
constexpr Font kContentFont = Font::system(17);
constexpr Font kRecipientsFont = Font::system(13);
constexpr double kNameMaxWidth = 250;
constexpr double kPraiseTop = 126;
constexpr double kPraiseHeight = 30;
constexpr double kRowExtra = 52;

// What the row shows, with a half-width colon.
std::string recipientsText(const Json& record) {
    return "发送至:" + json::text(record, "recipientname");
}

// What the row's height is measured with: the full-width colon, a little wider, may wrap a line earlier.
std::string measuredRecipientsText(const Json& record) {
    return "发送至：" + json::text(record, "recipientname");
}

double textHeight(const std::string& text, Font font) {
    return TextMetrics::measure(text, font, sendMessageCell::kTextWidth, LineBreakMode::CharWrap).height;
}

bool hasLikes(const Json& record) {
    return json::intValue(record, "supportnum") >= 1;
}

} // namespace

struct sendMessageCell::Layout {
    double recipients = 0; // height of the recipients text
    double content = 0;    // height of the message text
};

sendMessageCell::sendMessageCell() : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier) {
    setSelectionStyle(CellSelectionStyle::None);
}

std::shared_ptr<sendMessageCell> sendMessageCell::cellWithTableView(TableView& tableView) {
    if (auto cell = std::dynamic_pointer_cast<sendMessageCell>(tableView.dequeueReusableCell(kReuseIdentifier)))
        return cell;
    return std::make_shared<sendMessageCell>();
}

sendMessageCell::Layout sendMessageCell::layoutFor(const Json& record) {
    Layout layout;
    layout.recipients = textHeight(recipientsText(record), kRecipientsFont);
    layout.content = textHeight(json::text(record, "content"), kContentFont);
    return layout;
}

double sendMessageCell::heightForRecord(const Json& record) {
    const double height = textHeight(json::text(record, "content"), kContentFont) +
                          textHeight(measuredRecipientsText(record), kRecipientsFont) + kRowExtra;
    if (json::intValue(record, "tagid") == 0 || !hasLikes(record))
        return height;
    // The strip keeps its place whatever the text; a short row grows to hold it.
    return std::max(height, kPraiseTop + kPraiseHeight + 4);
}

std::string sendMessageCell::likesText(const Json& record) {
    const std::string list = json::text(record, "supportlist");
    const auto all = TextParts::split(list, ',');
    if (all.size() > 2)
        return fmt::format("{}等{}人觉得很赞", all[0] + "," + all[1], json::intValue(record, "supportnum"));
    return fmt::format("{}觉得很赞", list);
}

void sendMessageCell::initView(const Json& record) {
    contentView()->removeAllSubviews();
    view_content_.reset();
    lbl_content_.reset();
    separator_.reset();
    view_praise_.reset();
    img_praise_.reset();
    lbl_users_.reset();

    const auto date = NoticeDaySections::dateParts(json::text(record, "time"));
    const auto label = [&](std::shared_ptr<Label>& out, const Rect& frame, std::string text, Font font,
                           const std::shared_ptr<View>& into) {
        out = std::make_shared<Label>(frame);
        out->setText(std::move(text));
        out->setFont(font);
        into->addSubview(out);
    };
    label(lbl_day_, NoticeStyle::kDayFrame, date[2], NoticeStyle::kDayFont, contentView());
    lbl_day_->setTextAlignment(TextAlignment::Center);
    label(lbl_month_, NoticeStyle::kMonthFrame, date[1] + "月", Font::system(17), contentView());
    lbl_month_->setTextAlignment(TextAlignment::Center);
    const std::string name = json::text(record, "realname") + "老师";
    label(lbl_name_, {64, 5, std::min(TextMetrics::width(name, NoticeStyle::kNameFont), kNameMaxWidth), 25}, name,
          NoticeStyle::kNameFont, contentView());
    lbl_name_->setTextColor(NoticeStyle::kNameColor);

    const Layout layout = layoutFor(record);
    const bool message = json::intValue(record, "tagid") != 0;
    label(lbl_class_, {64, 35, kTextWidth, message ? layout.recipients : 15}, recipientsText(record), kRecipientsFont,
          contentView());
    lbl_class_->setTextColor(Color::lightGray());
    if (!message)
        return;
    lbl_class_->setNumberOfLines(0);
    lbl_class_->setLineBreakMode(LineBreakMode::CharWrap);

    view_content_ = std::make_shared<View>(Rect{64, layout.recipients + 42, kTextWidth, layout.content});
    label(lbl_content_, {0, 0, kTextWidth, layout.content}, json::text(record, "content"), kContentFont, view_content_);
    lbl_content_->setNumberOfLines(0);
    lbl_content_->setLineBreakMode(LineBreakMode::WordWrap);
    contentView()->addSubview(view_content_);

    separator_ = std::make_shared<Label>(Rect{64, view_content_->frame().maxY() + 9, 256, 1});
    separator_->layer().borderWidth = 0.3;
    separator_->layer().borderColor = NoticeStyle::kSeparatorColor;
    contentView()->addSubview(separator_);

    if (!hasLikes(record))
        return;
    view_praise_ = std::make_shared<View>(Rect{64, kPraiseTop, kTextWidth, kPraiseHeight});
    view_praise_->setBackgroundColor(kPraiseBackground);
    img_praise_ = std::make_shared<ImageView>(Rect{0, 3, 24, 24});
    img_praise_->setImage(Image::named(kPraisePicture));
    view_praise_->addSubview(img_praise_);
    label(lbl_users_, {27, 3, 209, 24}, likesText(record), Font::system(14), view_praise_);
    contentView()->addSubview(view_praise_);
}
