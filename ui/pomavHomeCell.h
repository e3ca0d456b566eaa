#pragma once

#include "platform/core/Json.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace platform {
class Button;
class ImageView;
class Label;
class TableView;
} // namespace platform

// The row of one sent notice (type 10) or homework (21, 22, 23 for the picture, audio and video kinds):
// the day and month, the author, its kind, where it went, its text in a grey box and, on the user's own
// records, a delete button. A record of any other type shows the date, author, recipients and the delete
// button only. initView builds every view anew from the record, so a reused row keeps nothing of the
// last one. The row reports no action itself: the list wires the delete button and hides the date.
// The home page's rows add a likes line (showLikes): the like picture and the likers' names, hidden while
// nobody likes the record, and a like button, "赞", or "已赞" once the user likes it; the notice lists
// show no likes.
// Thread rules: main thread only, like every view.
class pomavHomeCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "pomavHomeCell";
    static constexpr const char* kDeleteTitle = "删除";
    static constexpr int kNoticeType = 10;
    static constexpr double kRowHeight = 140;
    static constexpr const char* kPraisePicture = "support2";
    static constexpr const char* kLikeTitle = "赞";
    static constexpr const char* kLikedTitle = "已赞";

    pomavHomeCell();
    // A row out of the table's pool, or a new one.
    static std::shared_ptr<pomavHomeCell> cellWithTableView(platform::TableView& tableView);

    void initView(const platform::Json& record);
    // After initView: the likes line of the record ("support", "supportnum", "supportlist").
    void showLikes(const platform::Json& record);

    const std::shared_ptr<platform::Label>& lbl_day() const { return lbl_day_; }
    const std::shared_ptr<platform::Label>& lbl_month() const { return lbl_month_; }
    const std::shared_ptr<platform::Label>& lbl_name() const { return lbl_name_; }
    const std::shared_ptr<platform::Label>& fbType_Label() const { return fbType_Label_; }
    const std::shared_ptr<platform::Label>& lbl_class() const { return lbl_class_; }
    const std::shared_ptr<platform::View>& view_content() const { return view_content_; }
    const std::shared_ptr<platform::ImageView>& img_type() const { return img_type_; }
    const std::shared_ptr<platform::Label>& lbl_content() const { return lbl_content_; }
    const std::shared_ptr<platform::Button>& btn_del() const { return btn_del_; }
    const std::shared_ptr<platform::Label>& partin_Label() const { return partin_Label_; }
    const std::shared_ptr<platform::Label>& separator() const { return separator_; }
    // Set by showLikes only.
    const std::shared_ptr<platform::ImageView>& img_praise() const { return img_praise_; }
    const std::shared_ptr<platform::Label>& lbl_users() const { return lbl_users_; }
    const std::shared_ptr<platform::Button>& btn_praise() const { return btn_praise_; }

private:
    void addLabel(std::shared_ptr<platform::Label>& label, const platform::Rect& frame, std::string text,
                  platform::Font font);

    std::shared_ptr<platform::Label> lbl_day_;
    std::shared_ptr<platform::Label> lbl_month_;
    std::shared_ptr<platform::Label> lbl_name_;
    std::shared_ptr<platform::Label> fbType_Label_;
    std::shared_ptr<platform::Label> lbl_class_;
    std::shared_ptr<platform::View> view_content_;
    std::shared_ptr<platform::ImageView> img_type_;
    std::shared_ptr<platform::Label> lbl_content_;
    std::shared_ptr<platform::Button> btn_del_;
    std::shared_ptr<platform::Label> partin_Label_;
    std::shared_ptr<platform::Label> separator_;
    std::shared_ptr<platform::ImageView> img_praise_;
    std::shared_ptr<platform::Label> lbl_users_;
    std::shared_ptr<platform::Button> btn_praise_;
};
