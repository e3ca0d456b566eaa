#include "homework/KWHomeWorkListViewController.h"

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextMetrics.h"
#include "services/KWSession.h"
#include "services/KWSettingsKeys.h"
#include "services/KWUserInfomation.h"
#include "ui/KWBaseWebViewController.h"
#include "ui/KWScreenRegistry.h"

using namespace platform;

namespace {

constexpr Font kTextFont = Font::system(15);
constexpr Font kBannerFont = Font::system(14);
constexpr double kNoTaskWidth = 115;
constexpr double kNoTaskHeight = 136;
constexpr double kNoTaskY = 100;
const Color kBannerColor = Color::rgba(0.3 / 255, 0.5 / 255, 0.5 / 255, 0.1);
const Color kHeaderColor = Color::white(244.0 / 255);
// The header's button leaves this much of its right end alone.
constexpr double kHeaderButtonRightLess = 40;

Settings& settings() {
    return Context::current().settings();
}

} // namespace

KWHomeWorkListViewController::KWHomeWorkListViewController(Style style) : style_(style) {}

KWHomeWorkListViewController::~KWHomeWorkListViewController() {
    // A screen can go before its first page comes (a log-out); its cancelled request reports nothing.
    if (auto hud = loadingHUD_.lock())
        hud->removeFromSuperview();
}

double KWHomeWorkListViewController::textHeight(const std::string& content, double viewWidth) {
    return TextMetrics::measure(content, kTextFont, viewWidth - kTextWidthLess, LineBreakMode::CharWrap, 0,
                                kTextMaxHeight)
        .height;
}

void KWHomeWorkListViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    userInfomation_ = KWUserInfomation::shareInstance();
    setupBanner();
    setupTable();
    noTaskImage_ = std::make_shared<ImageView>(
        Rect{(view()->bounds().width() - kNoTaskWidth) / 2, kNoTaskY, kNoTaskWidth, kNoTaskHeight});
    noTaskImage_->setImage(Image::named(style_.noTaskPicture));
    noTaskImage_->setHidden(true);
    view()->addSubview(noTaskImage_);
    view()->bringSubviewToFront(banner_.get());
    setupOwnViews();
    loadingHUD_ = showHUD(kLoadingText);
    requestPage();
}

void KWHomeWorkListViewController::setupBanner() {
    const double width = view()->bounds().width();
    banner_ = std::make_shared<View>(Rect{0, 0, width, kBannerHeight});
    banner_->setBackgroundColor(kBannerColor);
    banner_->setHidden(true);
    auto icon = std::make_shared<ImageView>(Rect{5, 3, 20, 20});
    icon->setImage(Image::named(kNoticePicture));
    banner_->addSubview(icon);
    lab_ = std::make_shared<Label>(Rect{30, 4, 280, 19});
    lab_->setFont(kBannerFont);
    banner_->addSubview(lab_);
    auto close = std::make_shared<Button>(ButtonType::Custom, Rect{280, 3, 20, 20});
    close->setBackgroundImage(Image::named(kClosePicture));
    close->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<KWHomeWorkListViewController>()](Control&) {
        if (auto self = weak.lock())
            self->hideAction();
    });
    banner_->addSubview(close);
    view()->addSubview(banner_);
}

void KWHomeWorkListViewController::setupTable() {
    taskTableView_ = std::make_shared<TableView>(initialTableFrame());
    taskTableView_->setDataSource(weakSelf<KWHomeWorkListViewController>());
    taskTableView_->setDelegate(std::static_pointer_cast<KWHomeWorkListViewController>(shared_from_this()));
    auto footer = std::make_shared<View>();
    footer->setBackgroundColor(Color::clear());
    taskTableView_->setTableFooterView(footer);
    view()->addSubview(taskTableView_);

    auto weak = weakSelf<KWHomeWorkListViewController>();
    PullRefreshView::attach(*taskTableView_, PullRefreshView::Edge::Top, [weak] {
        if (auto self = weak.lock())
            self->headerRereshing();
    })->setTexts({kHeaderPullText, kHeaderReleaseText, kHeaderRefreshingText});
    PullRefreshView::attach(*taskTableView_, PullRefreshView::Edge::Bottom, [weak] {
        if (auto self = weak.lock())
            self->footerRereshing();
    })->setTexts({kFooterPullText, kFooterReleaseText, kFooterRefreshingText});
}

void KWHomeWorkListViewController::viewWillAppear(bool animated) {
    UIViewControllerExtend::viewWillAppear(animated);
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
    if (noTaskImage_)
        noTaskImage_->setHidden(true);
}

void KWHomeWorkListViewController::viewDidAppear(bool animated) {
    UIViewControllerExtend::viewDidAppear(animated);
    keepTabBarOnScreen();
}

std::shared_ptr<PullRefreshView> KWHomeWorkListViewController::refreshHeader() const {
    return taskTableView_ ? PullRefreshView::find(*taskTableView_, PullRefreshView::Edge::Top) : nullptr;
}

std::shared_ptr<PullRefreshView> KWHomeWorkListViewController::refreshFooter() const {
    return taskTableView_ ? PullRefreshView::find(*taskTableView_, PullRefreshView::Edge::Bottom) : nullptr;
}

// --- paging ---

void KWHomeWorkListViewController::headerRereshing() {
    // A new list: what the older requests bring is dropped.
    ++generation_;
    dataArray_ = Json::array();
    textHeights_.clear();
    timeString_ = kFirstCursor;
    taskIdString_ = kFirstCursor;
    // The rows of the old list go at once.
    taskTableView_->reloadData();
    requestPage();
    if (!style_.repliesEndRefreshing)
        headerFollowUp_ = followUp(refreshHeader());
}

void KWHomeWorkListViewController::footerRereshing() {
    footerFollowUp_ = followUp(refreshFooter());
    if (pageUnderWay_) {
        log("GetMyTasks: a page is on its way; the pull-up waits for it");
        return;
    }
    // An empty list has no page after it: the stored cursor may still name a list that is gone.
    const bool empty = dataArray_.empty();
    timeString_ = empty ? kFirstCursor : settings().string(KWStuTimeStringKey);
    taskIdString_ = empty ? kFirstCursor : settings().string(KWStuTaskIdStringKey);
    requestPage();
}

ScopedTimer KWHomeWorkListViewController::followUp(const std::shared_ptr<PullRefreshView>& control) {
    return ScopedTimer(Context::current().runLoop().postDelayed(
        kFollowUpSeconds, [weak = weakSelf<KWHomeWorkListViewController>(), control = std::weak_ptr(control)] {
            auto self = weak.lock();
            if (!self)
                return;
            self->taskTableView_->reloadData();
            if (auto shown = control.lock())
                shown->endRefreshing();
        }));
}

void KWHomeWorkListViewController::requestPage() {
    const std::string gradeClassText = gradeClass();
    auto request = KWRequest::post(KWRequest::mainApi(kTasksEndpoint),
                                   {{"UserID", userInfomation_->_userId()},
                                    {"UserType", userInfomation_->_userType()},
                                    {"GradeClass", gradeClassText},
                                    {"Time", timeString_},
                                    {"Q_ID", taskIdString_},
                                    {"Sign", "1"}},
                                   kTasksTag, KWRequest::kListTimeOut);
    const std::uint64_t generation = generation_;
    pageUnderWay_ = true;
    auto current = [generation](const KWHomeWorkListViewController& self) {
        if (self.generation_ == generation)
            return true;
        log("GetMyTasks: a page of a list that was pulled down again dropped");
        return false;
    };
    startRequest<KWHomeWorkListViewController>(
        request,
        [current](KWHomeWorkListViewController& self, FormRequest& done) {
            if (current(self))
                self.applyPage(KWRequest::replyObject(done, kTasksList));
        },
        [current](KWHomeWorkListViewController& self, FormRequest&) {
            if (current(self))
                self.pageFailed();
        });
}

void KWHomeWorkListViewController::applyPage(const std::optional<Json>& reply) {
    pageUnderWay_ = false;
    removeHUD();
    const bool hasTasks = reply && reply->contains("tasks") && (*reply)["tasks"].is_array();
    // A reply without its list is an empty page: no banner and no header either.
    const Json& page = hasTasks ? *reply : Json::object();
    text_ = json::text(page, "appactivitytext");
    url_ = json::text(page, "appactivityurl");
    showBanner(json::text(page, "messsage"));
    for (const auto& task : json::array(page, "tasks"))
        if (task.is_object())
            dataArray_.push_back(task);

    storeCursor();
    noTaskImage_->setHidden(!dataArray_.empty());
    if (style_.repliesEndRefreshing) {
        settings().synchronize();
        endRefreshingAndReload();
    } else if (!dataArray_.empty()) {
        taskTableView_->reloadData();
    }
}

void KWHomeWorkListViewController::storeCursor() {
    const Json& last = dataArray_.empty() ? Json::object() : dataArray_.back();
    settings().set(KWStuTimeStringKey, dataArray_.empty() ? kFirstCursor : json::text(last, "time"));
    settings().set(KWStuTaskIdStringKey, dataArray_.empty() ? kFirstCursor : json::text(last, "id"));
}

void KWHomeWorkListViewController::pageFailed() {
    pageUnderWay_ = false;
    removeHUD();
    showErrorHUD(style_.failureText);
    if (style_.repliesEndRefreshing)
        endRefreshingAndReload();
}

void KWHomeWorkListViewController::endRefreshingAndReload() {
    if (auto header = refreshHeader())
        header->endRefreshing();
    if (auto footer = refreshFooter())
        footer->endRefreshing();
    taskTableView_->reloadData();
}

bool KWHomeWorkListViewController::removeTasks(const std::string& id) {
    if (id.empty())
        return false;
    Json kept = Json::array();
    for (auto& task : dataArray_)
        if (json::text(task, "id") != id)
            kept.push_back(std::move(task));
    const bool removed = kept.size() != dataArray_.size();
    dataArray_ = std::move(kept);
    taskTableView_->reloadData();
    if (dataArray_.empty())
        noTaskImage_->setHidden(false);
    return removed;
}

// --- banner and header ---

void KWHomeWorkListViewController::showBanner(const std::string& message) {
    if (message.empty()) {
        banner_->setHidden(true);
        placeTable(false);
        return;
    }
    lab_->setText(message);
    banner_->setHidden(false);
    placeTable(true);
}

void KWHomeWorkListViewController::placeTable(bool belowBanner) {
    const Rect bounds = view()->bounds();
    const double top = belowBanner ? kBannerHeight : 0;
    taskTableView_->setFrame({0, top, bounds.width(), bounds.height() - top});
}

void KWHomeWorkListViewController::hideAction() {
    banner_->setHidden(true);
    placeTable(false);
}

void KWHomeWorkListViewController::tipClick() {
    auto page = std::make_shared<KWBaseWebViewController>();
    page->setUrl(url_);
    page->setTitle(style_.activityTitle);
    if (auto nav = navigationController())
        nav->pushViewController(page, true);
}

// --- the table ---

int KWHomeWorkListViewController::numberOfRowsInSection(TableView&, int) {
    return int(dataArray_.size());
}

std::shared_ptr<TableViewCell> KWHomeWorkListViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                                   const IndexPath& path) {
    if (path.row < 0 || std::size_t(path.row) >= dataArray_.size())
        return nullptr;
    return cellForRecord(tableView, dataArray_[std::size_t(path.row)]);
}

std::optional<double> KWHomeWorkListViewController::heightForRowAtIndexPath(TableView&, const IndexPath& path) {
    if (path.row < 0 || std::size_t(path.row) >= dataArray_.size())
        return kRowHeightPastEnd;
    const double width = view()->bounds().width();
    if (width != textHeightsWidth_) {
        textHeights_.clear();
        textHeightsWidth_ = width;
    }
    const std::string content = json::text(dataArray_[std::size_t(path.row)], "content");
    auto [known, added] = textHeights_.try_emplace(content, 0.0);
    if (added)
        known->second = textHeight(content, width);
    return known->second + style_.rowHeightBelowText;
}

std::optional<double> KWHomeWorkListViewController::heightForHeaderInSection(TableView&, int) {
    return text_.empty() ? 0 : kHeaderHeight;
}

std::shared_ptr<View> KWHomeWorkListViewController::viewForHeaderInSection(TableView& tableView, int) {
    if (text_.empty())
        return nullptr;
    const double width = tableView.bounds().width();
    auto header = std::make_shared<View>(Rect{0, 0, width, kHeaderHeight});
    header->setBackgroundColor(kHeaderColor);
    auto icon = std::make_shared<ImageView>(Rect{13, 9, 14, 14});
    icon->setImage(Image::named(kNoticePicture));
    header->addSubview(icon);
    auto label = std::make_shared<Label>(Rect{30, 6.5, 280, 19});
    label->setFont(kBannerFont);
    label->setText(text_);
    header->addSubview(label);
    auto button =
        std::make_shared<Button>(ButtonType::Custom, Rect{0, 0, width - kHeaderButtonRightLess, kHeaderHeight});
    button->setBackgroundColor(Color::clear());
    button->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<KWHomeWorkListViewController>()](Control&) {
        if (auto self = weak.lock())
            self->tipClick();
    });
    header->addSubview(button);
    return header;
}

void KWHomeWorkListViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& path) {
    tableView.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || std::size_t(path.row) >= dataArray_.size())
        return;
    const Json& record = dataArray_[std::size_t(path.row)];
    Json properties = detailProperties();
    properties["buttonTag"] = json::text(record, "type");
    properties["taskid"] = json::text(record, "id");
    pushScreen(kDetailClass, properties);
}

void KWHomeWorkListViewController::pushScreen(const std::string& className, const Json& properties) {
    pushRegisteredScreen(className, properties, true);
}
