#pragma once

#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/http/FormRequestDelegate.h"
#include "platform/ui/TableView.h"
#include "services/KWRequest.h"
#include "ui/KWListTableViewController.h"
#include "ui/UIViewControllerExtend.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class PullRefreshView;
}
class KWWeiEduButton;

// The micro-education list: tab 2 of every user's main tab bar. Articles of "GetWeiJiaoYu" (upload API)
// in the order the server sends them, a page at a time: pulling down (or picking a filter) asks for the
// first page, pulling up for the page after the "time" of the last article shown. Each article is one
// section: a header with how long ago it was published, and a row with its title, month and day, an
// optional picture and its introduction; a tap on the row opens the article page. The title button opens
// a drop-down between all articles ("查看全部", flag 0) and those of the user's own school ("只看本校", 1).
//
// Article times are China time ("yyyy-MM-dd HH:mm:ss", Asia/Shanghai: UTC+8 all year since 1991),
// whatever the device's zone; a time that does not read counts as the start of 1970.
//
// Pages: each request carries the filter it was asked under; a reply that comes after the filter has
// changed is dropped (only the refresh control it started is ended), so the articles of two filters never
// mix. Otherwise each reply applies to the list of the moment it arrives.
// Thread rules: main thread only.
class KWMicEducationViewController : public UIViewControllerExtend,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate,
                                     public platform::FormRequestDelegate,
                                     public KWListTableView {
public:
    static constexpr const char* kEndpoint = "GetWeiJiaoYu";
    static constexpr int kFirstPageTag = 10000;
    static constexpr int kNextPageTag = 20000;
    // The most articles one page may list: a page is a few dozen, and a year of every school's articles
    // stays below it.
    static constexpr platform::json::ListBound kArticlesList{"list", 10000};
    // The replies' "state" is read as a text ("1").
    static constexpr auto kStateRule = KWRequest::StateRule::AsText;
    static constexpr const char* kTitle = "微教育";
    static constexpr const char* kAllText = "查看全部";
    static constexpr const char* kOwnSchoolText = "只看本校";
    static constexpr const char* kFailureText = "获取信息失败";
    static constexpr const char* kNewestFile = "wjy.plist";
    static constexpr const char* kCellIdentifier = "cellIdentifier";
    static constexpr int kChinaUtcOffset = 8 * 3600;
    static constexpr double kHeaderHeight = 40;
    static constexpr double kFooterHeight = 1;
    static constexpr double kRowHeightWithPicture = 365;
    static constexpr double kRowHeightWithoutPicture = 155;
    // The drop-down hangs this much higher than the list control places itself.
    static constexpr double kDropDownLift = 60;

    KWMicEducationViewController();
    std::string className() const override { return "KWMicEducationViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The title button: opens the drop-down, or hides it when it shows.
    void titleClick();
    void hideListView();
    // KWListTableView: "0" or "1" chosen in the drop-down.
    void upDateByClass(const std::string& value) override;

    // Pull-down and pull-up.
    void headerRereshing();
    void footerRereshing();
    // The first page, and the page after the last article shown.
    void requestDatas();
    void requestAgainDatas();

    void requestFinished(platform::FormRequest& request) override;
    void requestFailed(platform::FormRequest& request) override;

    // The publication time of an article "time", read as China time; the start of 1970 when it does not read.
    static platform::TimePoint publishedAt(const std::string& time);

    const platform::Json& allDatas() const { return allDatas_; }
    int flag() const { return flag_; }
    const std::shared_ptr<platform::TableView>& pTableView() const { return pTableView_; }
    const std::shared_ptr<KWWeiEduButton>& muneButton() const { return muneButton_; }
    const std::shared_ptr<KWListTableViewController>& listView() const { return listView_; }
    std::shared_ptr<platform::PullRefreshView> refreshHeader() const;
    std::shared_ptr<platform::PullRefreshView> refreshFooter() const;
    bool isWaitingForReplies() const { return requests().running() > 0; }

    // --- the table ---
    int numberOfSectionsInTableView(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                   const platform::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
    std::optional<double> heightForHeaderInSection(platform::TableView&, int section) override;
    std::optional<double> heightForFooterInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

private:
    void startPage(int tag, const std::string& time);
    // The refresh control a request of that tag started.
    void endRefreshing(int tag);
    const platform::Json* record(int section) const;

    platform::Json allDatas_ = platform::Json::array();
    int flag_ = 0;
    std::shared_ptr<platform::TableView> pTableView_;
    std::shared_ptr<KWWeiEduButton> muneButton_;
    std::shared_ptr<KWListTableViewController> listView_;
};
