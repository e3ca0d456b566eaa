#include "ui/NoticeDayListViewController.h"

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/http/FormRequest.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/TableViewCell.h"
#include "services/KWFailureTexts.h"

using namespace platform;

namespace {

constexpr const char* kEmptyCell = "emptyCell";
constexpr const char* kAskedUnder = "newestPages";

} // namespace

void NoticeDayListViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    setLeftBarButton("", "", &NoticeDayListViewController::reBack, "");
    tableList_ = std::make_shared<TableView>(tableFrame());
    tableList_->setSeparatorStyle(CellSeparatorStyle::None);
    tableList_->setTableFooterView(std::make_shared<View>());
    tableList_->setDataSource(weakSelf<NoticeDayListViewController>());
    tableList_->setDelegate(std::static_pointer_cast<NoticeDayListViewController>(shared_from_this()));
    view()->addSubview(tableList_);
    if (!pulls())
        return;

    pulls_.attach(*tableList_, weakSelf<NoticeDayListViewController>(), &NoticeDayListViewController::headerRereshing,
                  &NoticeDayListViewController::footerRereshing, true);
}

void NoticeDayListViewController::reBack() {
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

std::shared_ptr<PullRefreshView> NoticeDayListViewController::refreshHeader() const {
    return pulls_.header();
}

std::shared_ptr<PullRefreshView> NoticeDayListViewController::refreshFooter() const {
    return pulls_.footer();
}

void NoticeDayListViewController::initData() {
    if (!pulls())
        return;
    requestPage(Page::Newest, "0");
}

void NoticeDayListViewController::headerRereshing() {
    initData();
    pulls_.endHeaderLater(kRefreshSeconds);
}

void NoticeDayListViewController::footerRereshing() {
    if (restartsAfterEmptiedDay() && !sections_.empty() && sections_.sections().back().empty()) {
        requestPage(Page::Newest, "0");
        pulls_.endFooterLater(kRefreshSeconds);
        return;
    }
    const std::string time = sections_.lastTime();
    // Nothing listed, nothing to page from (an emptied list has no cursor either).
    if (time.empty()) {
        pulls_.endFooter();
        return;
    }
    requestPage(Page::Next, time);
    pulls_.endFooterLater(kRefreshSeconds);
}

void NoticeDayListViewController::requestPage(Page page, const std::string& time) {
    if (page == Page::Newest)
        ++newestPages_;
    auto request =
        KWRequest::post(pageAddress(), pageFields(time), page == Page::Newest ? kNewestPageTag : kNextPageTag);
    request->setUserInfo({{kAskedUnder, newestPages_}});
    startRequest<NoticeDayListViewController>(request);
}

void NoticeDayListViewController::requestFinished(FormRequest& request) {
    if (request.tag() == kNewestPageTag || request.tag() == kNextPageTag)
        applyPage(request);
    else
        ownRequestFinished(request);
}

void NoticeDayListViewController::applyPage(FormRequest& request) {
    const auto reply =
        readsAsJsonWrapper() ? KWRequest::wrapperReply(request, list()) : KWRequest::replyObject(request, list());
    if (!reply && readsAsJsonWrapper()) {
        showNetworkError();
        return;
    }
    const bool accepted = reply && KWRequest::isSuccess(*reply, kStateRule);
    if (!accepted && !takesRefusedPages())
        return;
    Json records = Json::array();
    if (accepted) {
        const Json& member = json::member(*reply, list().key);
        // An accepted page without its list is a page of nothing; a list of the wrong kind cannot be read.
        if (!member.is_null())
            records = member;
        if (!records.is_array()) {
            log("{}: the reply holds no list", endpoint());
            return;
        }
    } else if (reply) {
        records = json::array(*reply, list().key);
    }
    if (request.tag() == kNewestPageTag) {
        sections_.replace(records);
    } else {
        if (json::member(request.userInfo(), kAskedUnder) != Json(newestPages_)) {
            log("{}: a next page asked before the newest page was dropped", endpoint());
            return;
        }
        if (records.empty())
            return;
        sections_.append(records);
    }
    // A refused page waits for the table's next reload (the pull's own, when it ends).
    if (accepted)
        tableList_->reloadData();
}

void NoticeDayListViewController::requestFailed(FormRequest& request) {
    if (request.tag() == kNewestPageTag || request.tag() == kNextPageTag)
        showNetworkError();
    else
        ownRequestFailed(request);
}

void NoticeDayListViewController::showNetworkError() {
    removeHUD();
    showErrorHUD(KWFailureTexts::kNetwork);
}

// --- the table ---

int NoticeDayListViewController::numberOfSectionsInTableView(TableView&) {
    return sections_.empty() ? 1 : sections_.sectionCount();
}

int NoticeDayListViewController::numberOfRowsInSection(TableView&, int section) {
    return sections_.empty() ? 1 : sections_.rowCount(section);
}

std::shared_ptr<TableViewCell> NoticeDayListViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                                  const IndexPath& path) {
    if (const Json* record = sections_.at(path))
        return recordCell(tableView, *record, path);
    return emptyCell(tableView, emptyRowHeight());
}

std::optional<double> NoticeDayListViewController::heightForRowAtIndexPath(TableView&, const IndexPath& path) {
    if (const Json* record = sections_.at(path))
        return recordHeight(*record);
    return emptyRowHeight();
}

double NoticeDayListViewController::emptyRowHeight() {
    return view()->bounds().height() - kEmptyRowLess;
}

std::string NoticeDayListViewController::pageAddress() const {
    return KWRequest::mainApi(endpoint());
}

std::shared_ptr<TableViewCell> NoticeDayListViewController::emptyCell(TableView& tableView, double) {
    auto cell = tableView.dequeueReusableCell(kEmptyCell);
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kEmptyCell);
    cell->setSelectionStyle(CellSelectionStyle::None);
    cell->contentView()->removeAllSubviews();
    return cell;
}
