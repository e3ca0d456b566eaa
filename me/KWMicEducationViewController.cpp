/*
 * Runs the micro-education article list: a grouped table in which each article of allDatas_ is one
 * section, filled by paged POST requests and kept current by pull-to-refresh controls on both
 * edges. Pulling down, or picking a different filter in the drop-down listView_, calls
 * requestDatas for the first page. Pulling up calls requestAgainDatas, which anchors the next page
 * on the last article's "time". Each request carries its page tag and the flag_ it was asked
 * under, so the reply handlers can replace or extend allDatas_, drop replies from an earlier
 * filter and end only the control that request started. The table callbacks read articles through
 * record, which bounds-checks sections, and take cells, headers and heights from the same article
 * fields.
 */
#include "me/KWMicEducationViewController.h"

#include "me/JTEducateViewController.h"
#include "me/KWWeiEduButton.h"

#include "platform/core/Context.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/http/FormRequest.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/TableViewCell.h"
#include "services/KWFailureTexts.h"
#include "services/KWSession.h"
#include "services/KWSettingsKeys.h"
#include "ui/KWRelativeTime.h"
#include "ui/KWTabBarItemPictures.h"
#include "ui/NRStorageDataTool.h"

using namespace platform;

namespace {

// The format both publishedAt and the cell's month-and-day slice rely on: the month starts at
// index 5 and "MM-dd" is five characters long.
constexpr const char* kTimeFormat = "yyyy-MM-dd HH:mm:ss";
// The tab bar and the navigation and status bars the table stays clear of.
constexpr double kTableHeightLess = 113;
// Inset on each side of the table: a 320-wide root view gives a 300-wide table at x 10.
constexpr double kTableMargin = 10;
constexpr double kContentX = 10;
// kContentX plus kContentWidth is 290, which keeps cell content inside a 300-wide table.
constexpr double kContentWidth = 280;
constexpr double kPictureY = 60;
constexpr double kPictureHeight = 200;
// The introduction's fixed height. The row heights in the header add up from this: with a picture,
// the introduction starts at 60 + 200 + 10 = 270 and ends at 310, and the "more" label spans 330
// to 350 inside the 365 row.
constexpr double kIntroductionHeight = 40;
const Color kBackground = Color::fromRGB255(235, 241, 241);
// The "userInfo" key of the filter a page was asked under.
constexpr const char* kFlagKey = "flag";

} // namespace

KWMicEducationViewController::KWMicEducationViewController() {
    KWSetTabBarItemPictures(*this, "微教育绿@2x", "微教育灰色@2x");
}

// A text that does not match kTimeFormat gives no value, and value_or turns that into time point
// 0.
TimePoint KWMicEducationViewController::publishedAt(const std::string& time) {
    // Whole seconds: the time as the server wrote it.
    return DateFormatter::parseAtOffset(kTimeFormat, time, kChinaUtcOffset).value_or(0);
}

void KWMicEducationViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(kBackground);
    const Rect bounds = root->bounds();

    // The table sits between the 10-point side margins and stops kTableHeightLess short of the
    // root view's bottom.
    pTableView_ = std::make_shared<TableView>(
        Rect{kTableMargin, 0, bounds.width() - 2 * kTableMargin, bounds.height() - kTableHeightLess},
        TableViewStyle::Grouped);
    pTableView_->setSeparatorStyle(CellSeparatorStyle::None);
    pTableView_->setDataSource(weakSelf<KWMicEducationViewController>());
    pTableView_->setDelegate(std::static_pointer_cast<KWMicEducationViewController>(shared_from_this()));
    root->addSubview(pTableView_);

    muneButton_ = std::make_shared<KWWeiEduButton>(Rect{0, 0, 150, 44});
    muneButton_->titleLabel()->setText(kTitle);
    muneButton_->titleLabel()->setTextColor(Color::white());
    auto weak = weakSelf<KWMicEducationViewController>();
    // The action captures the controller weakly, so the button does not keep it alive; a tap after
    // the controller is gone does nothing.
    muneButton_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->titleClick();
    });
    navigationItem()->setTitleView(muneButton_);

    // The header's first refresh makes the first load, once the list is on screen.
    PullRefreshView::attach(*pTableView_, PullRefreshView::Edge::Top, [weak] {
        if (auto self = weak.lock())
            self->headerRereshing();
    });
    PullRefreshView::attach(*pTableView_, PullRefreshView::Edge::Bottom, [weak] {
        if (auto self = weak.lock())
            self->footerRereshing();
    });
    // This refresh fires the top edge's callback, so headerRereshing sends the first-page request
    // for flag_ 0.
    refreshHeader()->beginRefreshing();

    listView_ = KWListTableViewController::init();
    // The drop-down starts hidden and is added after the table, so it lies above the table when
    // shown; titleClick also brings it to the front.
    listView_->setHidden(true);
    listView_->layer().cornerRadius = 4;
    listView_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->hideListView();
    });
    // Choosing an entry calls back upDateByClass on this controller.
    listView_->setDelegate(weakSelf<KWMicEducationViewController>());
    root->addSubview(listView_);
}

void KWMicEducationViewController::viewWillAppear(bool animated) {
    UIViewControllerExtend::viewWillAppear(animated);
    setNavigationBarEdit();
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
}

std::shared_ptr<PullRefreshView> KWMicEducationViewController::refreshHeader() const {
    // Both refresh lookups return null before viewDidLoad has created the table.
    return pTableView_ ? PullRefreshView::find(*pTableView_, PullRefreshView::Edge::Top) : nullptr;
}

std::shared_ptr<PullRefreshView> KWMicEducationViewController::refreshFooter() const {
    return pTableView_ ? PullRefreshView::find(*pTableView_, PullRefreshView::Edge::Bottom) : nullptr;
}

// --- the filter ---

void KWMicEducationViewController::titleClick() {
    // A second tap on the title closes an open drop-down without changing the filter.
    if (!listView_->isHidden()) {
        listView_->setHidden(true);
        return;
    }
    listView_->setHidden(false);
    // The values "0" and "1" are the flags upDateByClass receives; the names are shown in the same
    // order.
    listView_->setClassArray({"0", "1"});
    listView_->setClassName({kAllText, kOwnSchoolText});
    const Rect placed = listView_->frame();
    listView_->setFrame(placed.withY(placed.y() - kDropDownLift));
    view()->bringSubviewToFront(listView_.get());
}

void KWMicEducationViewController::hideListView() {
    listView_->setHidden(true);
}

void KWMicEducationViewController::upDateByClass(const std::string& value) {
    listView_->setHidden(true);
    // Any value other than "1" counts as flag 0. Picking the filter already in force only closes
    // the drop-down and sends no request.
    const int chosen = value == "1" ? 1 : 0;
    if (chosen == flag_)
        return;
    flag_ = chosen;
    auto header = refreshHeader();
    // A header still refreshing for the other filter would not begin again: its page is dropped when it
    // comes, so the new filter's first page is asked for here.
    if (header->isRefreshing())
        requestDatas();
    else
        header->beginRefreshing();
}

// --- pages ---

void KWMicEducationViewController::headerRereshing() {
    requestDatas();
}

void KWMicEducationViewController::footerRereshing() {
    requestAgainDatas();
}

void KWMicEducationViewController::requestDatas() {
    startPage(kFirstPageTag, "0");
}

void KWMicEducationViewController::requestAgainDatas() {
    // With no articles there is no "time" to anchor a next page, so the footer is stopped at once
    // and nothing is sent.
    if (allDatas_.empty()) {
        refreshFooter()->endRefreshing();
        return;
    }
    // The anchor is the "time" text of the last article held, exactly as the server sent it.
    startPage(kNextPageTag, json::text(allDatas_.back(), "time"));
}

void KWMicEducationViewController::startPage(int tag, const std::string& time) {
    auto& settings = Context::current().settings();
    auto request = KWRequest::post(KWRequest::uploadApi(kEndpoint),
                                   {{"schoolid", KWSession::account()},
                                    {"usertype", settings.string(KWUserTypeKey)},
                                    {"Time", time},
                                    {"Sign", "1"},
                                    {"flag", std::to_string(flag_)}},
                                   tag, tag == kNextPageTag ? KWRequest::kListTimeOut : 0);
    // The reply handlers compare this stamped flag with flag_ to detect replies to an earlier
    // filter.
    request->setUserInfo(Json{{kFlagKey, flag_}});
    startRequest<KWMicEducationViewController>(request);
}

void KWMicEducationViewController::endRefreshing(int tag) {
    // Any tag other than kFirstPageTag is treated as the footer's request.
    auto control = tag == kFirstPageTag ? refreshHeader() : refreshFooter();
    if (control)
        control->endRefreshing();
}

void KWMicEducationViewController::requestFinished(FormRequest& request) {
    const int tag = request.tag();
    // A stale first-page reply leaves the header running, because upDateByClass has already
    // started the new filter's first page.
    if (json::intValue(request.userInfo(), kFlagKey) != flag_) {
        log("GetWeiJiaoYu: a page of the other filter dropped");
        // The header refreshes for the new filter's first page now; a next page's footer is its own.
        if (tag != kFirstPageTag)
            endRefreshing(tag);
        return;
    }
    removeHUD();
    // replyObject reads the reply with the kArticlesList bound. A missing or unsuccessful reply
    // leaves allDatas_ unchanged and shows kFailureText.
    const auto reply = KWRequest::replyObject(request, kArticlesList);
    if (reply && KWRequest::isSuccess(*reply, kStateRule)) {
        // A first page replaces the whole list and a next page appends to it. Entries of "list"
        // that are not objects are skipped, so every section is an object.
        if (tag == kFirstPageTag)
            allDatas_ = Json::array();
        for (const auto& article : json::array(*reply, "list"))
            if (article.is_object())
                allDatas_.push_back(article);
        pTableView_->reloadData();
    } else {
        showErrorHUD(kFailureText);
    }
    // Reached on success and on failure alike, so the control that started the request always
    // stops.
    endRefreshing(tag);
}

void KWMicEducationViewController::requestFailed(FormRequest& request) {
    const int tag = request.tag();
    if (json::intValue(request.userInfo(), kFlagKey) != flag_) {
        if (tag != kFirstPageTag)
            endRefreshing(tag);
        return;
    }
    // A network failure keeps the articles already shown and only reports the error.
    removeHUD();
    showErrorHUD(KWFailureTexts::kNetwork);
    endRefreshing(tag);
}

// --- the table ---

const Json* KWMicEducationViewController::record(int section) const {
    // An out-of-range section gives null. Callers then fall back to the shorter row, an empty cell
    // and no header, so a reload that shrinks the list cannot index past its end.
    if (section < 0 || std::size_t(section) >= allDatas_.size())
        return nullptr;
    return &allDatas_[std::size_t(section)];
}

int KWMicEducationViewController::numberOfSectionsInTableView(TableView&) {
    return int(allDatas_.size());
}

int KWMicEducationViewController::numberOfRowsInSection(TableView&, int) {
    return 1;
}

std::optional<double> KWMicEducationViewController::heightForRowAtIndexPath(TableView&, const IndexPath& path) {
    const Json* article = record(path.section);
    // This test must match cellForRowAtIndexPath's picture test. An article with a non-empty
    // "imageurl" gets 365 points, all others get 155; without a picture the "more" label ends at
    // 60 + 40 + 20 + 20 = 140.
    const bool picture = article && !json::text(*article, "imageurl").empty();
    return picture ? kRowHeightWithPicture : kRowHeightWithoutPicture;
}

std::optional<double> KWMicEducationViewController::heightForHeaderInSection(TableView&, int) {
    return kHeaderHeight;
}

std::optional<double> KWMicEducationViewController::heightForFooterInSection(TableView&, int) {
    return kFooterHeight;
}

std::shared_ptr<TableViewCell> KWMicEducationViewController::cellForRowAtIndexPath(TableView& table,
                                                                                   const IndexPath& path) {
    auto cell = table.dequeueReusableCell(kCellIdentifier);
    // Each call adds fresh subviews, so a reused cell is emptied first; otherwise labels from an
    // earlier article would stay underneath the new ones.
    if (cell) {
        for (auto subviews = cell->contentView()->subviews(); auto& v : subviews)
            v->removeFromSuperview();
    } else {
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kCellIdentifier);
    }
    auto background = std::make_shared<ImageView>();
    background->setImage(Image::named("微教育详情背景"));
    // The background is set on every call, including for reused cells.
    cell->setBackgroundView(background);

    const Json* article = record(path.section);
    if (!article)
        return cell;
    auto content = cell->contentView();

    auto title = std::make_shared<Label>(Rect{kContentX, 10, kContentWidth, 20});
    title->setFont(Font::boldSystem(14)); // "Helvetica-Bold"
    title->setText(json::text(*article, "title"));
    content->addSubview(title);

    // The month and day: characters 6 to 10 of "yyyy-MM-dd HH:mm:ss".
    const std::string time = json::text(*article, "time");
    auto date = std::make_shared<Label>(Rect{kContentX, 30, kContentWidth, 20});
    date->setFont(Font::system(12));
    date->setTextColor(Color::gray());
    // A time of five characters or fewer leaves the date empty. A short tail such as 8 characters
    // yields only the text from index 5 onward.
    date->setText(time.size() > 5 ? time.substr(5, 5) : std::string());
    content->addSubview(date);

    const std::string imageUrl = json::text(*article, "imageurl");
    double introductionY = kPictureY;
    if (!imageUrl.empty()) {
        auto picture = std::make_shared<ImageView>(Rect{kContentX, kPictureY, kContentWidth, kPictureHeight});
        setImageWithURL(picture, imageUrl, Image::named("默认图@2x"));
        content->addSubview(picture);
        // The introduction moves below the picture with a 10-point gap; without a picture it takes
        // the picture's place at y 60.
        introductionY = kPictureY + kPictureHeight + 10;
    }

    auto introduction = std::make_shared<Label>(Rect{kContentX, introductionY, kContentWidth, kIntroductionHeight});
    introduction->setFont(Font::system(12));
    introduction->setTextColor(Color::darkGray());
    introduction->setLineBreakMode(LineBreakMode::WordWrap);
    introduction->setNumberOfLines(0);
    introduction->setText(json::text(*article, "introduction"));
    content->addSubview(introduction);

    const double below = introductionY + kIntroductionHeight;
    // The rule and the "more" row are placed from the introduction's bottom edge, so they follow
    // whether a picture is present.
    auto rule = std::make_shared<View>(Rect{kContentX, below + 10, kContentWidth, 0.5});
    rule->setBackgroundColor(Color::gray());
    content->addSubview(rule);

    auto more = std::make_shared<Label>(Rect{kContentX, below + 20, 80, 20});
    more->setFont(Font::system(14));
    more->setText("阅读全文");
    content->addSubview(more);

    auto arrow = std::make_shared<ImageView>(Rect{270, below + 20, 12, 20});
    arrow->setImage(Image::named("微教育查看详情箭头"));
    content->addSubview(arrow);
    return cell;
}

std::shared_ptr<View> KWMicEducationViewController::viewForHeaderInSection(TableView&, int section) {
    const Json* article = record(section);
    if (!article)
        return nullptr;
    auto header = std::make_shared<View>(Rect{0, 0, 300, kHeaderHeight});
    auto label = std::make_shared<Label>(Rect{100, 10, 100, 20});
    label->layer().cornerRadius = 5;
    label->setClipsToBounds(true);
    label->setBackgroundColor(Color::lightGray());
    label->setTextColor(Color::white());
    label->setFont(Font::system(12));
    label->setTextAlignment(TextAlignment::Center);
    // The label shows the article time relative to the context clock's now. An unreadable time
    // compares as the start of 1970.
    label->setText(KWRelativeTime::compareCurrentTime(publishedAt(json::text(*article, "time")),
                                                      Context::current().clock().now()));
    header->addSubview(label);
    // The newest article as received is kept for others to read; nothing in the app reads it back.
    if (section == 0)
        NRStorageDataTool::storageDataWithDict(*article, kNewestFile);
    return header;
}

void KWMicEducationViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    // The row is deselected even when no page can be pushed.
    table.deselectRowAtIndexPath(path, true);
    const Json* article = record(path.section);
    auto nav = navigationController();
    if (!article || !nav)
        return;
    // The article page receives the title, picture URL, content and id texts under these keys;
    // missing fields arrive as whatever json::text returns for them.
    auto page = JTEducateViewController::create({{"eduTitle", json::text(*article, "title")},
                                                 {"eduImage", json::text(*article, "imageurl")},
                                                 {"eduContent", json::text(*article, "content")},
                                                 {"eId", json::text(*article, "id")}});
    nav->pushViewController(page, true);
}
