#pragma once

#include "platform/core/Json.h"
#include "platform/http/FormRequestDelegate.h"
#include "platform/ui/Geometry.h"
#include "services/KWRequest.h"
#include "ui/UIViewControllerExtend.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class Label;
class ImageView;
class ScrollView;
} // namespace platform

// One class notice in full ("详情"): its date, author, the classes it went to, its text and, when it has
// likes, who liked it, in a strip a tap expands and collapses. The notice ("GetNoticeDetail") is asked for
// each time the screen is about to show. Its author can delete it ("DelTask"): the screen leaves only once
// the server has said "1"; any other answer keeps it. A reply without a "notice" record (a notice deleted
// meanwhile, a reply that does not read) leaves the screen as it was; a failed request shows the network
// error.
// Thread rules: main thread only.
class noticeDetailViewController : public UIViewControllerExtend, public platform::FormRequestDelegate {
public:
    static constexpr const char* kTitle = "详情";
    static constexpr const char* kDetailEndpoint = "GetNoticeDetail";
    static constexpr const char* kDeleteEndpoint = "DelTask";
    static constexpr int kDetailTag = 103;
    static constexpr int kDeleteTag = 104;
    // Success is a "state" of the text "1".
    static constexpr auto kStateRule = KWRequest::StateRule::AsText;
    static constexpr const char* kDeleteTitle = "删除";
    static constexpr const char* kPraisePicture = "SY_home_praised";
    static constexpr double kCollapsedPraiseHeight = 29.5;

    noticeDetailViewController();

    const std::string& noticeId() const { return noticeId_; }
    void setNoticeId(std::string noticeId) { noticeId_ = std::move(noticeId); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void requestDatas();
    // Lays the notice of the last reply out.
    void initView();
    // A tap on the likes strip.
    void expandAction();
    // The author's "删除".
    void delAction();
    void reBack();

    // "%@觉得很赞" with the likers of "supportlist" last first, joined by "、".
    static std::string likesText(const platform::Json& notice);

    const platform::Json& noticeDetailDic() const { return noticeDetailDic_; }
    bool isExpanded() const { return isExpanded_; }
    std::shared_ptr<platform::ScrollView> scrollView() const { return scrollView_.lock(); }
    const std::shared_ptr<platform::Label>& lbl_day() const { return lbl_day_; }
    const std::shared_ptr<platform::Label>& lbl_month() const { return lbl_month_; }
    const std::shared_ptr<platform::Label>& lbl_name() const { return lbl_name_; }
    const std::shared_ptr<platform::Label>& lbl_gradelist() const { return lbl_gradelist_; }
    const std::shared_ptr<platform::Label>& lbl_content() const { return lbl_content_; }
    const std::shared_ptr<platform::Button>& btn_del() const { return btn_del_; }
    const std::shared_ptr<platform::Button>& view_praise() const { return view_praise_; }
    const std::shared_ptr<platform::Label>& lbl_users() const { return lbl_users_; }
    bool isWaitingForReplies() const { return requests().running() > 0; }

    void requestFinished(platform::FormRequest& request) override;
    void requestFailed(platform::FormRequest& request) override;
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

private:
    void makeViews();

    std::string noticeId_;
    platform::Json noticeDetailDic_ = platform::Json::object();
    bool isExpanded_ = false;
    platform::Size usersSize_;
    std::weak_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::Label> lbl_day_;
    std::shared_ptr<platform::Label> lbl_month_;
    std::shared_ptr<platform::Label> lbl_name_;
    std::shared_ptr<platform::Label> lbl_gradelist_;
    std::shared_ptr<platform::Label> lbl_content_;
    std::shared_ptr<platform::Button> btn_del_;
    std::shared_ptr<platform::Button> view_praise_;
    std::shared_ptr<platform::ImageView> img_praise_;
    std::shared_ptr<platform::Label> lbl_users_;
};
