#pragma once

#include "circle/NRTrends.h"
#include "circle/NRTrendsCache.h"
#include "circle/NRTrendsFrame.h"
#include "circle/NRTrendsTableViewCellDelegate.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/http/FormRequest.h"
#include "platform/http/FormRequestDelegate.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/TableView.h"
#include "services/KWRequest.h"
#include "ui/KWInputBar.h"
#include "ui/KWListTableViewController.h"
#include "ui/KWUpdateTableData.h"
#include "ui/UIViewControllerExtend.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Button;
class Control;
class PullRefreshView;
} // namespace platform
class KWAdvertisementView;
class NRSignInView;
class NRTitleButton;
class NRTrendTableView;
class NRTrendsBigPhotosView;

// The class tab, root of tab 0 for students and teachers: the class circle of the user's classes. It runs
// the version check first, then loads the newest posts ("GetQuans") when the list is first shown; pulling
// down reloads them, pulling up pages back in time from the last post's time. The posts it shows are the
// master list of NRTrendsCache, written whole to the feed cache after every change. On a post: a like /
// comment pop-up, comments and replies typed in an input bar, deleting one's own comments and posts, and
// the full-screen photo viewer.
//
// Around the list: a title that chooses which class the feed shows (a drop-down when the user has several
// classes), a button that opens the compose screen, for teachers a notice menu (class notices, personal
// notices), the advertisement row above the posts, and the daily sign-in bar until the user signs in.
//
// Replies: a page is applied only when it was asked for the class choice still shown; replies of the
// actions edit the post they were sent for. A reply that comes after the screen has gone reaches nothing.
// Thread rules: main thread only.
class NRClassesViewController : public UIViewControllerExtend,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public platform::FormRequestDelegate,
                                public NRTrendsTableViewCellDelegate,
                                public KWInputBarDelegate,
                                public KWListTableView,
                                public platform::ActionSheetDelegate,
                                public KWUpdateTableData {
public:
    static constexpr const char* kQuansEndpoint = "GetQuans";
    // The most posts one page may list: a page is a few dozen, and a class's whole year of posts stays below
    // it (a feed of 10,000 posts is benchmarked).
    // The most comments and files one post may hold: a post is commented on by its class and their parents (a
    // few hundred at the very most), and holds the nine pictures the compose screen sends, or a few more
    // files from the site.
    static constexpr platform::json::EntryListBound kPostLists[] = {{"comments", 1000}, {"files", 100}};
    static constexpr platform::json::ListBound kPostsList{"quans", 10000, kPostLists};
    static constexpr const char* kNoticeCountEndpoint = "GetNewNoticeCount";
    static constexpr const char* kSupportEndpoint = "SetSupport";
    static constexpr const char* kCommentEndpoint = "SetFeedComment";
    static constexpr const char* kDeleteCommentEndpoint = "DelFeedComment";
    static constexpr const char* kDeletePostEndpoint = "DelFeed";
    static constexpr int kNoticeCountTag = 103;
    // Success is a "state" of the text "1".
    static constexpr auto kStateRule = KWRequest::StateRule::AsText;
    // The server's own account: its posts are never shown.
    static constexpr const char* kServerUserId = "10000";
    static constexpr const char* kNoLastTime = "1970-11-29 10:14:07";
    static constexpr double kTableHeightLess = 108;
    static constexpr double kAdvertisementHeight = 80;

    // The like / comment pop-up.
    static constexpr int kLikeButtonTag = 44;
    static constexpr int kCommentButtonTag = 55;
    static constexpr const char* kLikeTitle = "赞";
    static constexpr const char* kUnlikeTitle = "取消赞";
    static constexpr const char* kCommentTitle = "评论";
    // Confirmations.
    static constexpr int kDeleteCommentAlertTag = 5;
    static constexpr int kDeletePostAlertTag = 6;
    static constexpr const char* kDeleteQuestion = "提示信息确认删除吗？";
    static constexpr const char* kCancelTitle = "取消";
    static constexpr const char* kConfirmTitle = "确认";
    static constexpr const char* kNoContent = "没有写内容";
    static constexpr const char* kDeleted = "删除成功";
    static constexpr const char* kDeleteFailed = "删除失败";

    // The header.
    static constexpr const char* kAllClassesTitle = "全部班级";
    static constexpr const char* kTitlePicture = "全部班级收起";
    static constexpr double kTitleWidth = 150;
    static constexpr int kNoticeSheetTag = 3;
    static constexpr const char* kClassNoticeTitle = "班级通知";
    static constexpr const char* kPersonalNoticeTitle = "个人通知";
    static constexpr const char* kComposeScreen = "NRComposePhotosViewController";
    static constexpr const char* kPublishScreen = "PomavTaskReleaseViewController";
    static constexpr const char* kNoticeMode = "通知";
    static constexpr const char* kActivityTitle = "活动";
    static constexpr double kSignInRemovalDelay = 0.25;

    NRClassesViewController();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // --- the feed ---
    // The version check: a forced update pushes the update page; a failed check shows the network error.
    void updateApp();
    // Adds the pull-down header and pull-up footer (once) and begins the header's refresh.
    void setupRefresh();
    // The first page / the next page, as the header's and footer's refreshes.
    void headerRereshing();
    void footerRereshing();
    // Other screens ask for a reload (after a post or a personal notice was published).
    void updateTablelistData() override;
    void updateTablelistDataClassNotifyBy() override;
    // "classDataRefresh".
    void dataRefresh();
    // "KWClassesChange": the class choice goes back to all the stored classes.
    void loadNewClass();
    // The unread class-notice count; kept for the log only.
    void initData();
    // The paging cursor of a display time (NRTrendsTime's rule at this moment).
    static std::string timeWithString(const std::string& display);

    const std::string& classStr() const { return classStr_; }
    // A new class choice (one code, or several joined with ","); replies asked for another choice are
    // dropped from now on.
    void setClassStr(std::string classStr);
    const std::vector<std::string>& classGrad() const { return classGrad_; }
    const std::vector<std::shared_ptr<const NRTrends>>& trendses() const { return trendses_; }
    const std::vector<std::shared_ptr<const NRTrendsFrame>>& trendsFrames() const { return trendsFrames_; }
    // The post dictionaries shown: the master copy the cache file is written from.
    const platform::Json& posts() const { return cache_.posts(); }
    const std::string& image() const { return image_; }
    const std::string& url() const { return url_; }
    const platform::Json& jsonDic() const { return jsonDic_; }
    std::shared_ptr<NRTrendTableView> trendTableView() const { return trendView_; }
    std::shared_ptr<platform::PullRefreshView> refreshHeader() const;
    std::shared_ptr<platform::PullRefreshView> refreshFooter() const;

    // --- the header ---
    // The title button: shows or hides the class drop-down, filled afresh.
    void theQuery();
    // The drop-down's choice: the feed shows that class (or the classes joined with ",").
    void upDateByClass(const std::string& value) override;
    void hideListView();
    // The name of the class with this code in the stored "myclass"; "" when none has it.
    static std::string getClassName(const std::string& code);
    // The compose button and (teachers) the notice button.
    void sendDy();
    void clickedNotify();
    void actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;
    // The advertisement row's view, made on first use, and its tap.
    std::shared_ptr<KWAdvertisementView> adView();
    void adViewClick();
    // The sign-in bar while it shows.
    std::shared_ptr<NRSignInView> signInView() const { return signInView_.lock(); }
    void signIn();
    void signCancel();
    // "KWSignChangeNotification".
    void signupChange();
    const std::shared_ptr<KWListTableViewController>& listtableView() const { return listtableView_; }
    // The title button while the user has several classes.
    std::shared_ptr<NRTitleButton> muneButton() const { return muneButton_.lock(); }

    // --- actions on a post ---
    void TrendsTableViewCellDidClickedSuportBtn(NRTrendsTableViewCell* cell, platform::Button& button,
                                                const std::string& quanID) override;
    void TrendsTableViewCellDidClickedCommentBtn(NRTrendsTableViewCell* cell, platform::Button& button,
                                                 const std::string& quanID, const std::string& realname) override;
    void TrendsTableViewCellDidClickedDeleteBtn(NRTrendsTableViewCell* cell, platform::Button& button,
                                                const std::string& quanID) override;
    void btnSupportClick(platform::Control& sender);
    // Opens the comment input (overlay and input bar) for `quanid`, answering `annother` when set.
    void releaseInfo();
    // Closes the comment input.
    void resign();
    void inputBarSendBtnPress(KWInputBar& inputBar, platform::Button& sendBtn, const std::string& text) override;
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

    const std::string& quanid() const { return quanid_; }
    const std::string& realName() const { return realName_; }
    const std::string& annother() const { return annother_; }
    const std::string& annotherName() const { return annotherName_; }
    const platform::Json& commentDic() const { return commentDic_; }
    std::shared_ptr<platform::View> popupsView() const { return popupsView_.lock(); }
    std::shared_ptr<platform::View> allView() const { return allView_.lock(); }
    std::shared_ptr<KWInputBar> inputBarT() const { return inputBarT_.lock(); }
    const std::shared_ptr<NRTrendsBigPhotosView>& photosView() const { return photosView_; }
    // Whether a request of this screen (a page or an action) still waits for its answer.
    bool isWaitingForReplies() const { return requests().running() > 0; }

    // --- the table ---
    int numberOfSectionsInTableView(platform::TableView&) override { return 2; }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   const platform::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& path) override;
    void scrollViewDidScroll(platform::ScrollView&) override;

    // --- requests answered as delegate ("GetNewNoticeCount") ---
    void requestFinished(platform::FormRequest& request) override;
    void requestFailed(platform::FormRequest& request) override;

private:
    enum class Page { First, Next };
    using ReplyHandler = std::function<void(NRClassesViewController&, const std::optional<platform::Json>& reply)>;
    using FailHandler = std::function<void(NRClassesViewController&)>;

    void setupTrendTableView();
    void observeNotifications();
    // The header's parts.
    void setupNavigationButtons();
    void makeListView();
    void setupClassTitle();
    void showSignInWhenDue();
    void openPersonalNotice();
    // Pushes a screen this one opened, with the tab bar hidden; a screen that reports back is told to tell
    // this one. Nothing for no screen.
    void openAbove(const std::shared_ptr<platform::ViewController>& screen, bool animated);
    void setupNewTrends(Page page, const std::string& time);
    // Takes the posts out of `reply`.
    void applyPage(Page page, platform::Json& reply);
    void pageFailed();
    // Rebuilds the records and layouts from the master list and reloads the table.
    void rebuild();
    void changePosts(const std::function<void(platform::Json& posts)>& edit);
    std::shared_ptr<const NRTrends> trendsWithID(const std::string& quanID) const;

    // The one place the actions' form POSTs start, in the screen's request scope: `onReply` gets the reply
    // object (nullopt when the answer was not one), `onFail` a transport failure.
    void post(const char* endpoint, const platform::FormRequest::Fields& fields, ReplyHandler onReply,
              FailHandler onFail);

    void openPopup(platform::Button& button, const std::string& quanID);
    void closePopup();
    void sendSupport(const std::string& quanID, bool like);
    void sendComment(const std::string& text);
    void sendDeleteComment();
    void sendDeletePost();
    // "提示信息确认删除吗？" with "取消" and "确认"; the answer comes back by tag.
    void confirmDeletion(int tag);
    void commentsClick(const platform::Notification& notification);
    void photoViewClick(const platform::Notification& notification);

    std::string classStr_;
    std::vector<std::string> classGrad_;
    // Counts class choices: a page reply carries the count it was asked under.
    std::uint64_t classGeneration_ = 0;
    NRTrendsCache cache_;
    std::vector<std::shared_ptr<const NRTrends>> trendses_;
    std::vector<std::shared_ptr<const NRTrendsFrame>> trendsFrames_;
    std::string image_;
    std::string url_;
    platform::Json jsonDic_;
    std::shared_ptr<NRTrendTableView> trendView_;

    std::string quanid_;
    std::string realName_;
    std::string annother_;
    std::string annotherName_;
    platform::Json commentDic_;
    std::string commentStr_;
    std::weak_ptr<platform::View> popupsView_;
    std::weak_ptr<platform::Button> btnSupport_;
    std::weak_ptr<platform::View> allView_;
    std::weak_ptr<KWInputBar> inputBarT_;
    std::shared_ptr<NRTrendsBigPhotosView> photosView_;

    std::shared_ptr<KWListTableViewController> listtableView_;
    std::weak_ptr<NRTitleButton> muneButton_;
    // The advertisement row's cell is made once and keeps the view.
    std::shared_ptr<platform::TableViewCell> adCell_;
    std::weak_ptr<KWAdvertisementView> adView_;
    std::weak_ptr<NRSignInView> signInView_;
    platform::ScopedTimer signInRemoval_;

    std::vector<platform::Subscription> observations_;
};
