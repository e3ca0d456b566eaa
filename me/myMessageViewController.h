#pragma once

#include "platform/core/Json.h"
#include "platform/http/FormRequestDelegate.h"
#include "platform/ui/TableView.h"
#include "services/KWRequest.h"
#include "ui/KWListPulls.h"
#include "ui/UIViewControllerExtend.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class PullRefreshView;
}

// The student's received messages ("GetMyMsgs" with "Type" "10"), newest first, paged by the "time" of the
// last message listed. Three kinds: a teacher's personal notice (shown folded to about two lines; a tap
// unfolds or folds it), a homework reminder (a tap opens the homework detail) and a review of the student's
// answer (a tap opens the attachment preview with the homework, its publisher and the review's text, from
// which the preview finds the reviewed answer); both screens are made by class name from the screen
// registry. A first page whose "state" is "1" resets the stored "newMessageCount" to "0", which re-arms
// the unread poll's alerts. The pulls end, and the table is reloaded, 2 seconds after their request,
// whatever has come back by then.
//
// A next page asked before the newest pull-down is dropped when it comes: it would follow a list it was not
// asked for. A reply that is not JSON at all leaves the list as it was.
// Thread rules: main thread only.
class myMessageViewController : public UIViewControllerExtend,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public platform::FormRequestDelegate {
public:
    static constexpr const char* kTitle = "接收到的消息";
    static constexpr const char* kEndpoint = "GetMyMsgs";
    static constexpr const char* kReceivedType = "10";
    static constexpr auto kStateRule = KWRequest::StateRule::AsText;
    static constexpr int kFirstPageTag = 1;
    static constexpr int kNextPageTag = 2;
    // The most messages one page may list: a page is a few dozen, and a student's whole year of reminders,
    // reviews and notices stays below it.
    static constexpr platform::json::ListBound kMessagesList{"msgs", 10000};
    static constexpr double kRefreshSeconds = 2;
    // The height a folded personal notice's text is cut to.
    static constexpr double kFoldedHeight = 33.404;
    static constexpr double kTextWidth = 185;
    static constexpr const char* kNoMoreText = "已经没有内容了";
    static constexpr const char* kDetailScreen = "DetailViewController";
    static constexpr const char* kPreviewScreen = "PomavDetailPreviewViewController";

    // What a message's "tagid" makes of it.
    enum class Kind { Notice, Reminder, Review, Other };
    static Kind kindOf(int tagid);

    // One listed message, whether it is unfolded, and the height of its whole text, measured once when it
    // came (a long text would cost seconds each time a reload asked every row's height); kept together so
    // they never fall out of step.
    struct Message {
        platform::Json record;
        bool expanded = false;
        double textHeight = 0;
    };

    myMessageViewController();

    void viewDidLoad() override;

    void headerRereshing();
    void footerRereshing();
    // Asks for the first page.
    void initData();
    void reBack();

    const std::vector<Message>& testInfoArray() const { return messages_; }
    const std::shared_ptr<platform::TableView>& tableList() const { return tableList_; }
    std::shared_ptr<platform::PullRefreshView> refreshHeader() const { return pulls_.header(); }
    std::shared_ptr<platform::PullRefreshView> refreshFooter() const { return pulls_.footer(); }
    bool isWaitingForReplies() const { return requests().running() > 0; }

    int numberOfRowsInSection(platform::TableView&, int) override { return int(messages_.size()); }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   const platform::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& path) override;

    void requestFinished(platform::FormRequest& request) override;
    void requestFailed(platform::FormRequest& request) override;

private:
    void requestPage(int tag, const std::string& time);
    void getResult(platform::FormRequest& request);
    void getNextResult(platform::FormRequest& request);
    void getErr();
    // The record as a listed message, its text measured.
    static Message listed(platform::Json record);
    // The height of what shows of the message's text.
    static double shownHeight(const Message& message);

    std::vector<Message> messages_;
    std::shared_ptr<platform::TableView> tableList_;
    KWListPulls pulls_;
    // Counts first-page requests: a next page carries the count it was asked under.
    std::int64_t firstPages_ = 0;
};
