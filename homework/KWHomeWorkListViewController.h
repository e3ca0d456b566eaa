#pragma once

#include "platform/core/Json.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/TableView.h"
#include "services/KWRequest.h"
#include "ui/UIViewControllerExtend.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace platform {
class ImageView;
class ProgressHUD;
class Label;
class PullRefreshView;
} // namespace platform
class KWUserInfomation;

// The list both homework tabs share: the homework of the user's classes, newest first, fetched page by
// page from "GetMyTasks". The paging cursor ("Time" and "Q_ID") is the "time" and "id" of the last homework
// shown, kept in the stored "stuTimeString" / "stuTaskIdString" ("0" and "0" for an empty list); pulling
// down reloads the first page, pulling up asks for the page after the cursor. Above the list the server may
// put a one-line banner ("messsage", closable) and an activity header ("appactivitytext") that opens a web
// page ("appactivityurl"). A row opens the homework detail by class name.
//
// Pages: a pull-down starts a new generation of the list; a page reply of an older generation is dropped,
// so pages of two lists never mix. One page is asked for at a time: a pull-up while a page is on its way
// asks for nothing (it would ask for the same page again). A reply that is not a JSON object, or has no
// "tasks" list, is an empty page.
//
// The teacher's and the student's tabs differ in the request's classes, the rows, the texts and in who
// ends the refresh controls (Style). Thread rules: main thread only.
class KWHomeWorkListViewController : public UIViewControllerExtend,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
public:
    static constexpr const char* kTasksEndpoint = "GetMyTasks";
    static constexpr int kTasksTag = 102;
    // The most homework one reply may list: a page is a few dozen, and even a server that sent at once a school
    // year of every class a teacher has (ten classes, a few a day) stays below it.
    static constexpr platform::json::ListBound kTasksList{"tasks", 10000};
    // The replies' "state" is a text ("1" for success).
    static constexpr auto kStateRule = KWRequest::StateRule::AsText;
    static constexpr const char* kFirstCursor = "0";
    static constexpr const char* kLoadingText = "正在加载";
    // What the pull-to-refresh header and footer say as a pull goes.
    static constexpr const char* kHeaderPullText = "下拉可以刷新了";
    static constexpr const char* kHeaderReleaseText = "松开马上刷新了";
    static constexpr const char* kHeaderRefreshingText = "正在帮你刷新中";
    static constexpr const char* kFooterPullText = "上拉可以加载更多数据了";
    static constexpr const char* kFooterReleaseText = "松开马上加载更多数据了";
    static constexpr const char* kFooterRefreshingText = "正在帮你加载中";
    static constexpr const char* kDetailClass = "DetailViewController";
    static constexpr double kBannerHeight = 28;
    static constexpr double kHeaderHeight = 32;
    static constexpr double kFollowUpSeconds = 2;
    static constexpr double kTextWidthLess = 70;
    static constexpr double kTextMaxHeight = 40;
    static constexpr double kRowHeightPastEnd = 70;
    static constexpr const char* kNoticePicture = "消息.png";
    static constexpr const char* kClosePicture = "关闭.png";

    ~KWHomeWorkListViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // Pull-down: empties the list and asks for the first page of a new generation.
    void headerRereshing();
    // Pull-up: asks for the page after the stored cursor.
    void footerRereshing();
    // The banner's close button.
    void hideAction();
    // The activity header's button: the activity page.
    void tipClick();

    // The homework shown, as the replies gave them, pages appended in order.
    const platform::Json& dataArray() const { return dataArray_; }
    // The cursor the next request sends.
    const std::string& timeString() const { return timeString_; }
    const std::string& taskIdString() const { return taskIdString_; }
    const std::string& text() const { return text_; }
    const std::string& url() const { return url_; }
    const std::shared_ptr<platform::TableView>& taskTableView() const { return taskTableView_; }
    const std::shared_ptr<platform::ImageView>& noTaskImage() const { return noTaskImage_; }
    const std::shared_ptr<platform::View>& banner() const { return banner_; }
    const std::shared_ptr<platform::Label>& lab() const { return lab_; }
    std::shared_ptr<platform::PullRefreshView> refreshHeader() const;
    std::shared_ptr<platform::PullRefreshView> refreshFooter() const;
    // Whether a request of this screen still waits for its answer.
    bool isWaitingForReplies() const { return requests().running() > 0; }

    // The height the homework text takes in a row: the system font of 15, wrapped by characters within the
    // view's width less 70, at most 40 points.
    static double textHeight(const std::string& content, double viewWidth);

    // --- the table ---
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   const platform::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
    std::optional<double> heightForHeaderInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& path) override;

protected:
    struct Style {
        const char* failureText;   // the HUD of a failed request
        const char* noTaskPicture; // the no-content picture
        const char* activityTitle; // the activity page's title
        double rowHeightBelowText; // a row is its text's height and this
        // The teacher's replies end both refresh controls and reload at once; the student's leave that to
        // the 2-second follow-ups of the pulls and reload only a list that is not empty.
        bool repliesEndRefreshing;
    };

    explicit KWHomeWorkListViewController(Style style);

    // "GradeClass" of the next request; asked at the start of every request.
    virtual std::string gradeClass() = 0;
    // Where the table is when the view loads.
    virtual platform::Rect initialTableFrame() = 0;
    // The screen's own views and observers, once the shared ones are there and before the first page.
    virtual void setupOwnViews() {}
    // The row of one homework record.
    virtual std::shared_ptr<platform::TableViewCell> cellForRecord(platform::TableView& tableView,
                                                                   const platform::Json& record) = 0;
    // What the detail is given besides the homework's type and id.
    virtual platform::Json detailProperties() const { return platform::Json::object(); }

    // Takes every homework with this id out of the list and the table; whether one was there. The
    // no-content picture shows when the list is now empty.
    bool removeTasks(const std::string& id);
    // Pushes a screen of another folder, made by class name with these properties, with the bottom bar
    // hidden and a white view; nothing when no such screen can be made.
    void pushScreen(const std::string& className, const platform::Json& properties);
    // Ends both refresh controls and reloads the table.
    void endRefreshingAndReload();
    const std::shared_ptr<KWUserInfomation>& userInfomation() const { return userInfomation_; }

private:
    void setupTable();
    void setupBanner();
    // The page at the cursor, in the current generation.
    void requestPage();
    void applyPage(const std::optional<platform::Json>& reply);
    void pageFailed();
    void showBanner(const std::string& message);
    // The table below the banner, or over the whole view.
    void placeTable(bool belowBanner);
    void storeCursor();
    // In kFollowUpSeconds: reload the table and end the control.
    platform::ScopedTimer followUp(const std::shared_ptr<platform::PullRefreshView>& control);

    Style style_;
    platform::Json dataArray_ = platform::Json::array();
    // The text heights of the records' texts at textHeightsWidth_: every reload asks each row's height,
    // and a long list must not measure all its texts again on every page.
    std::unordered_map<std::string, double> textHeights_;
    double textHeightsWidth_ = -1;
    std::string timeString_ = kFirstCursor;
    std::string taskIdString_ = kFirstCursor;
    std::string text_;
    std::string url_;
    std::shared_ptr<KWUserInfomation> userInfomation_;

    // The loading HUD over the window: it goes with the screen, whose reply would have taken it away.
    std::weak_ptr<platform::ProgressHUD> loadingHUD_;
    // Counts pull-downs: a page reply carries the generation it was asked in.
    std::uint64_t generation_ = 0;
    // A page of the current generation is on its way.
    bool pageUnderWay_ = false;
    platform::ScopedTimer headerFollowUp_;
    platform::ScopedTimer footerFollowUp_;

    std::shared_ptr<platform::TableView> taskTableView_;
    std::shared_ptr<platform::ImageView> noTaskImage_;
    std::shared_ptr<platform::View> banner_;
    std::shared_ptr<platform::Label> lab_;
};
