#pragma once

#include "platform/core/Json.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
class Label;
class TableView;
} // namespace platform

// The row of one personal message the teacher has sent: its own day and month, the sender, the
// recipients and the whole text, and, when someone liked it, a grey strip naming them. A record whose
// "tagid" reads as 0 shows the date, the sender and one line of recipients only. initView builds every
// view anew, so a reused row keeps nothing of the last one. The row has no control.
//
// The likes strip's top is 126 points whatever the text's length (a long text runs under it); a row with
// likes is at least tall enough to hold the strip.
// Thread rules: main thread only, like every view.
class sendMessageCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "myNotificationCell";
    static constexpr const char* kPraisePicture = "SY_home_praised";
    static constexpr double kTextWidth = 236;

    sendMessageCell();
    static std::shared_ptr<sendMessageCell> cellWithTableView(platform::TableView& tableView);

    void initView(const platform::Json& record);
    // The row's height for the record: its text, its recipients (measured as "发送至：" and the names) and
    // 52 points, and room for the likes.
    static double heightForRecord(const platform::Json& record);
    // "%@觉得很赞", or with more than two names "%@等%d人觉得很赞" naming the first two.
    static std::string likesText(const platform::Json& record);

    const std::shared_ptr<platform::Label>& lbl_day() const { return lbl_day_; }
    const std::shared_ptr<platform::Label>& lbl_month() const { return lbl_month_; }
    const std::shared_ptr<platform::Label>& lbl_name() const { return lbl_name_; }
    const std::shared_ptr<platform::Label>& lbl_class() const { return lbl_class_; }
    const std::shared_ptr<platform::View>& view_content() const { return view_content_; }
    const std::shared_ptr<platform::Label>& lbl_content() const { return lbl_content_; }
    const std::shared_ptr<platform::View>& view_praise() const { return view_praise_; }
    const std::shared_ptr<platform::Label>& lbl_users() const { return lbl_users_; }

private:
    struct Layout;
    static Layout layoutFor(const platform::Json& record);

    std::shared_ptr<platform::Label> lbl_day_;
    std::shared_ptr<platform::Label> lbl_month_;
    std::shared_ptr<platform::Label> lbl_name_;
    std::shared_ptr<platform::Label> lbl_class_;
    std::shared_ptr<platform::View> view_content_;
    std::shared_ptr<platform::Label> lbl_content_;
    std::shared_ptr<platform::Label> separator_;
    std::shared_ptr<platform::View> view_praise_;
    std::shared_ptr<platform::ImageView> img_praise_;
    std::shared_ptr<platform::Label> lbl_users_;
};
