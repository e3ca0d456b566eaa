#pragma once

#include "platform/core/Json.h"
#include "platform/core/RunLoop.h"
#include "platform/http/FormRequestDelegate.h"
#include "platform/ui/TableView.h"
#include "services/KWRequest.h"
#include "ui/KWListPulls.h"
#include "ui/NoticeDaySections.h"
#include "ui/UIViewControllerExtend.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class PullRefreshView;
}

// What the day-grouped lists of a teacher's notices and homework (myNotificationView, sendMessageView, the
// home page) do: a table of records
// grouped by day (NoticeDaySections), newest first, paged by the "time" of the last record listed. Pulling
// down asks for the newest page, pulling up for the next; either way the table is reloaded and the pull
// ended 2 seconds later, whatever has arrived. A newest page whose "state" is "1" replaces the list; a next
// page adds to it, unless a newest page was asked for after it (it would follow a list it was not asked
// for). A reply that is not that (refused, not JSON, the list not a list) leaves the list, unless the list
// takes refused pages (takesRefusedPages); a failed request shows the network error (and so does a reply
// the JSON wrapper fails, for a list read as the wrapper reads).
// Thread rules: main thread only.
class NoticeDayListViewController : public UIViewControllerExtend,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate,
                                    public platform::FormRequestDelegate {
public:
    // Success is a "state" of the text "1".
    static constexpr auto kStateRule = KWRequest::StateRule::AsText;
    static constexpr int kNewestPageTag = 102;
    static constexpr int kNextPageTag = 105;
    static constexpr double kRefreshSeconds = 2;
    // The one row of an empty list is as high as the view less this.
    static constexpr double kEmptyRowLess = 108;

    void viewDidLoad() override;

    // The pulls' actions.
    void headerRereshing();
    void footerRereshing();
    // Asks for the newest page.
    void initData();
    void reBack();

    const NoticeDaySections& testInfoArray() const { return sections_; }
    const std::shared_ptr<platform::TableView>& tableList() const { return tableList_; }
    std::shared_ptr<platform::PullRefreshView> refreshHeader() const;
    std::shared_ptr<platform::PullRefreshView> refreshFooter() const;
    // Whether a request of this screen still waits for its answer.
    bool isWaitingForReplies() const { return requests().running() > 0; }

    int numberOfSectionsInTableView(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   const platform::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;

    void requestFinished(platform::FormRequest& request) override;
    void requestFailed(platform::FormRequest& request) override;

protected:
    // The list's endpoint.
    virtual const char* endpoint() const = 0;
    // Where the pages are asked for: the main API's endpoint unless a list says otherwise.
    virtual std::string pageAddress() const;
    // Whether the list pulls at all; one that does not gets no pull controls and asks for no page.
    virtual bool pulls() const { return true; }
    // The member of its reply that holds the records, and the most one reply may hold: a page past it is read
    // as one that is not JSON.
    virtual platform::json::ListBound list() const = 0;
    // The page request's fields, in order, for the cursor `time` ("0" for the newest page).
    virtual KWRequest::Fields pageFields(const std::string& time) const = 0;
    virtual platform::Rect tableFrame() = 0;
    // A row showing the record at `path`, and its height.
    virtual std::shared_ptr<platform::TableViewCell>
    recordCell(platform::TableView& tableView, const platform::Json& record, const platform::IndexPath& path) = 0;
    virtual double recordHeight(const platform::Json& record) = 0;
    // The one row of an empty list; blank unless a list shows something there.
    virtual std::shared_ptr<platform::TableViewCell> emptyCell(platform::TableView& tableView, double height);
    // That row's height: the view's less kEmptyRowLess unless a list says otherwise.
    virtual double emptyRowHeight();
    // A pull-up when every record of the last day has been deleted: false pages on from the last record
    // still listed; true asks for the newest page instead.
    virtual bool restartsAfterEmptiedDay() const { return false; }
    // Whether the pages stand for the JSON wrapper's requests: then a reply the wrapper fails (not JSON, an
    // HTTP error status) is said as a failed request is, and the list stays.
    virtual bool readsAsJsonWrapper() const { return false; }
    // A page that is not a success (refused, or not JSON where that is no failure): false leaves the list as
    // it was; true takes the page's records all the same (a newest page replaces the list, with none when it
    // holds no list; a next page adds to it), shown at the table's next reload.
    virtual bool takesRefusedPages() const { return false; }
    // A reply of the list's own requests (other tags).
    virtual void ownRequestFinished(platform::FormRequest&) {}
    virtual void ownRequestFailed(platform::FormRequest&) {}

    NoticeDaySections& sections() { return sections_; }
    // Hides any progress HUD and shows the standard network error.
    void showNetworkError();

private:
    enum class Page { Newest, Next };
    void requestPage(Page page, const std::string& time);
    void applyPage(platform::FormRequest& request);
    NoticeDaySections sections_;
    std::shared_ptr<platform::TableView> tableList_;
    KWListPulls pulls_;
    // Counts newest-page requests: a next page carries the count it was asked under.
    std::int64_t newestPages_ = 0;
};
