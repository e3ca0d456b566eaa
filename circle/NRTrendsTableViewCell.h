#pragma once

#include "circle/NRTrendsFrame.h"
#include "circle/NRTrendsTableViewCellDelegate.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class TableView;
} // namespace platform

class NRSupportView;
class NRTrendsCommentsView;
class NRTrendsPhotosView;

// The feed row of one class-circle post: head picture, name, notice mark, text, picture grid, time,
// delete and comment buttons, likes line and comment list. It only shows a layout (NRTrendsFrame): setting
// one fills every view and places it at the layout's frames, so a reused row shows nothing of its previous
// post. Button taps go to the delegate; taps on thumbnails and comments are posted as "photoViewClick"
// (NRTrendsPhotosView) and "commentsClick" (NRTrendsCommentsView). The feed sets the row's tag (its row
// index) before the layout: the picture grid takes it.
// Thread rules: main thread only, like every view.
class NRTrendsTableViewCell : public platform::TableViewCell {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr const char* kReuseIdentifier = "cell";
    static constexpr const char* kHeadPlaceholder = "ic_head_blank";
    static constexpr const char* kNoticePicture = "home_image_notication";
    static constexpr const char* kCommentPicture = "home_btn_common_image";
    static constexpr const char* kDeleteTitle = "删除";
    // The likes line and the comment list are this wide, whatever the layout measured.
    static constexpr double kListWidth = 240;

    // A row of identifier "cell" from the table's reuse pool, or a new one.
    static std::shared_ptr<NRTrendsTableViewCell> cellWithTableView(platform::TableView& tableView);
    static std::shared_ptr<NRTrendsTableViewCell> create();
    explicit NRTrendsTableViewCell(Key);
    std::string className() const override { return "NRTrendsTableViewCell"; }

    const std::shared_ptr<const NRTrendsFrame>& trendsFrame() const { return trendsFrame_; }
    // Stores the layout, fills the views from its post and places them.
    void setTrendsFrame(std::shared_ptr<const NRTrendsFrame> trendsFrame);

    std::shared_ptr<NRTrendsTableViewCellDelegate> delegateBtn() const { return delegateBtn_.lock(); }
    void setDelegateBtn(std::weak_ptr<NRTrendsTableViewCellDelegate> delegate) { delegateBtn_ = std::move(delegate); }

    // The post's id and author's name, taken at each fill and passed with the button reports.
    const std::string& quanID() const { return quanID_; }
    const std::string& realname() const { return realname_; }

    const std::shared_ptr<platform::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<platform::ImageView>& headView() const { return headView_; }
    const std::shared_ptr<platform::ImageView>& noticeView() const { return noticeView_; }
    const std::shared_ptr<platform::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::Button>& deleteButton() const { return deleteButton_; }
    const std::shared_ptr<NRTrendsPhotosView>& photosView() const { return photosView_; }
    const std::shared_ptr<NRTrendsCommentsView>& commentsView() const { return commentsView_; }
    const std::shared_ptr<NRSupportView>& supportView() const { return supportView_; }
    const std::shared_ptr<platform::Button>& commentBtn() const { return commentBtn_; }
    // The 1-point line at the row's top; the feed hides it on its first row.
    const std::shared_ptr<platform::View>& view1() const { return view1_; }

private:
    void settingData();
    void settingSubFrame();
    void clickDeleteBtn();
    void clickCommentBtn();

    std::shared_ptr<const NRTrendsFrame> trendsFrame_;
    std::weak_ptr<NRTrendsTableViewCellDelegate> delegateBtn_;
    std::string quanID_;
    std::string realname_;

    std::shared_ptr<platform::Label> nameLabel_;
    std::shared_ptr<platform::ImageView> headView_;
    std::shared_ptr<platform::ImageView> noticeView_;
    std::shared_ptr<platform::Label> contentLabel_;
    std::shared_ptr<platform::Label> timeLabel_;
    std::shared_ptr<platform::Button> deleteButton_;
    std::shared_ptr<NRTrendsPhotosView> photosView_;
    std::shared_ptr<NRTrendsCommentsView> commentsView_;
    std::shared_ptr<NRSupportView> supportView_;
    std::shared_ptr<platform::Button> commentBtn_;
    std::shared_ptr<platform::View> view1_;
};
