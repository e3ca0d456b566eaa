#pragma once

#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/ActionSheet.h"
#include "services/KWRequest.h"
#include "ui/NoticeDayListViewController.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

// A teacher's home page: a header with the photo, the name and the points, the daily sign-in, and buttons
// for sending a notice or publishing a homework; under it the notices and homework the teacher's classes
// have, grouped by day (the legacy "GetQuans"), liked and deleted in place.
//
// The legacy requests are read as the JSON wrapper reads them: a reply that is not JSON (or an HTTP error)
// is a failure, which shows the network error and changes nothing. A page is taken whatever its "state": a
// first page replaces the list, a next page adds to it, a refused one with what it holds, shown at the next
// reload; a pull-up after every entry of the last day was deleted asks for the first page again.
//
// Delete and like act on the "id" of the row that was tapped: the reply finds the entry by that id again,
// wherever a reload has put it since, and does nothing when it has gone. A like's success turns the entry's
// "support" over as it stands then (1 to "0", 0 to "1"). The sign-in is the app's daily sign-in: the button
// shows "已签到" and the "+2" only once the server has said yes. While no textbook edition is set (a reply
// without editions, or not JSON), "GetMyEditions" is asked again every 3 seconds, until the screen goes.
// Thread rules: main thread only.
class KWHomePageViewController : public NoticeDayListViewController, public platform::ActionSheetDelegate {
public:
    static constexpr const char* kTitle = "Pomavi";
    static constexpr const char* kListEndpoint = "GetQuans";
    // The most notices and homework one page may list: a page is a few dozen, and a school year of every
    // class a teacher has stays below it.
    static constexpr platform::json::ListBound kNoticesList{"quans", 10000};
    static constexpr const char* kDeleteEndpoint = "DelTask";
    static constexpr const char* kLikeEndpoint = "SetSupport";
    static constexpr const char* kEditionsEndpoint = "GetMyEditions";
    static constexpr int kEditionsTag = 110;
    static constexpr int kDeleteTag = 111;
    static constexpr int kLikeTag = 112;
    static constexpr int kNoticeSheetTag = 2000;
    static constexpr int kHomeworkSheetTag = 3000;
    static constexpr double kPollSeconds = 3;
    static constexpr double kDeletedHUDSeconds = 1;
    static constexpr double kPlusFadeSeconds = 1;
    static constexpr double kOwnRowHeight = 130;
    static constexpr double kRowHeight = 108;
    static constexpr double kNoClassRowHeight = 292;
    static constexpr double kNoContentRowHeight = 1;
    static constexpr double kTableLess = 112;

    static constexpr const char* kDeletingText = "正在删除";
    static constexpr const char* kDeletedText = "删除成功";
    static constexpr const char* kNoClassText = "请先去网站设置班级";
    static constexpr const char* kClassNoticeTitle = "班级通知";
    static constexpr const char* kPersonalNoticeTitle = "个人通知";
    static constexpr const char* kCancelTitle = "取消";
    static constexpr const char* kPictureHomework = "图片作业";
    static constexpr const char* kAudioHomework = "音频作业";
    static constexpr const char* kVideoHomework = "视频作业";
    static constexpr const char* kPlusText = "+2";
    static constexpr const char* kSignInPicture = "未签到";
    static constexpr const char* kSignedInPicture = "已签到";
    static constexpr const char* kNoticePicture = "发通知";
    static constexpr const char* kHomeworkPicture = "发作业";
    static constexpr const char* kNoClassPicture = "img_noclass";
    static constexpr const char* kNoContentPicture = "无内容";
    static constexpr const char* kPhotoPlaceholder = "user_photo";
    static constexpr const char* kHeaderPicture = "headTeacher_Img";

    // Screens opened by class name.
    static constexpr const char* kChooserScreen = "PomavTaskClassViewController";
    static constexpr const char* kNoticeDetailScreen = "noticeDetailViewController";
    static constexpr const char* kPersonalNoticeScreen = "KWnoticOfOneViewController";
    static constexpr const char* kHomeworkDetailScreen = "PomavDetailsViewController";

    KWHomePageViewController();
    std::string className() const override { return "KWHomePageViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // --- the screen's actions ---
    void signIn();
    void sendNotification();
    void sendHomeWork();
    // The delete and like buttons of the row showing the entry of that id.
    void delAction(const std::string& id);
    void praiseAction(const std::string& id);

    // The class names of an entry paired with its class codes by position, as far as the shorter list goes.
    static std::map<std::string, std::string> pairNamesAndCodes(const std::string& names, const std::string& codes);

    // --- what the screen shows ---
    int classCount() const { return classCount_; }
    int number() const { return number_; }
    bool isPolling() const { return pollTimer_.isValid(); }
    const std::string& noticeId() const { return noticeId_; }
    const std::shared_ptr<platform::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<platform::Label>& pointsLabel() const { return pointsLabel_; }
    const std::shared_ptr<platform::Button>& signInButton() const { return signInButton_; }
    const std::shared_ptr<platform::ImageView>& photo() const { return photo_; }
    // The "+2" of the last sign-in, or nothing.
    const std::shared_ptr<platform::Label>& plusLabel() const { return plusLabel_; }

    void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& path) override;
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;
    void actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;

protected:
    const char* endpoint() const override { return kListEndpoint; }
    platform::json::ListBound list() const override { return kNoticesList; }
    std::string pageAddress() const override;
    bool pulls() const override { return classCount_ > 0; }
    bool restartsAfterEmptiedDay() const override { return true; }
    bool readsAsJsonWrapper() const override { return true; }
    bool takesRefusedPages() const override { return true; }
    KWRequest::Fields pageFields(const std::string& time) const override;
    platform::Rect tableFrame() override;
    std::shared_ptr<platform::TableViewCell> recordCell(platform::TableView& tableView, const platform::Json& record,
                                                        const platform::IndexPath& path) override;
    double recordHeight(const platform::Json& record) override;
    std::shared_ptr<platform::TableViewCell> emptyCell(platform::TableView& tableView, double height) override;
    double emptyRowHeight() override;
    void ownRequestFinished(platform::FormRequest& request) override;
    void ownRequestFailed(platform::FormRequest& request) override;

private:
    std::shared_ptr<platform::View> makeHeader();
    void updateApp();
    // The edition poll.
    void requestDatas();
    void editionsArrived(platform::FormRequest& request);
    void requestDeleteAction();
    void deleteArrived(platform::FormRequest& request);
    void likeArrived(platform::FormRequest& request);
    void signupChange();
    // The class lists of the sheets, from the session's "myclass".
    void buildClassLists();
    // From the tab bar when there is one, else over this screen.
    void showSheet(platform::ActionSheet& sheet);
    void openChooser(const std::string& mode, const std::string& typeCode);
    void openPersonalNotice();
    void push(const std::shared_ptr<platform::ViewController>& screen);

    int classCount_ = 0;
    int number_ = 0;
    std::string noticeId_;
    // The entry whose deletion is being asked about.
    std::string deleteId_;
    std::vector<std::string> gradeClassArray_;
    std::vector<std::string> gradeClassStr_;
    platform::Json dic_ = platform::Json::object();

    std::shared_ptr<platform::ImageView> photo_;
    std::shared_ptr<platform::Label> nameLabel_;
    std::shared_ptr<platform::Label> pointsLabel_;
    std::shared_ptr<platform::Button> signInButton_;
    std::shared_ptr<platform::Label> plusLabel_;
    platform::ScopedTimer pollTimer_;
    platform::ScopedTimer plusFade_;
    std::vector<platform::Subscription> observations_;
};
