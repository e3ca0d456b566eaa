#include "circle/NRClassesViewController.h"

#include "circle/KWAdvertisementView.h"
#include "circle/KWnoticOfOneViewController.h"
#include "circle/NRClassNames.h"
#include "circle/NRSignInView.h"
#include "circle/NRTitleButton.h"
#include "circle/NRTrendTableView.h"
#include "circle/NRTrendsBigPhotosView.h"
#include "circle/NRTrendsCommentsView.h"
#include "circle/NRTrendsPhotoView.h"
#include "circle/NRTrendsPhotosView.h"
#include "circle/NRTrendsTableViewCell.h"
#include "circle/NRTrendsTime.h"
#include "platform/core/Clock.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableViewCell.h"
#include "services/KWFailureTexts.h"
#include "services/KWNetWorkingTool.h"
#include "services/KWNotificationNames.h"
#include "services/KWRequest.h"
#include "services/KWSession.h"
#include "services/KWSettingsKeys.h"
#include "services/KWUserInfomation.h"
#include "ui/KWAppShell.h"
#include "ui/KWBaseWebViewController.h"
#include "ui/KWCommentOverlay.h"
#include "ui/KWScreenRegistry.h"
#include "ui/KWTabBarItemPictures.h"
#include "ui/KWUpdatePresenter.h"

#include <fmt/format.h>

#include <algorithm>

using namespace platform;

namespace {

constexpr const char* kAdvertisementCell = "cell1";
constexpr double kBarButtonWidth = 69;
constexpr double kBarButtonHeight = 29;
constexpr double kListCornerRadius = 4;
constexpr double kNavigationBarHeight = 44;
const Color kPublishBackground = Color::fromRGB255(235, 241, 241);
const Color kNoticeBackground = Color::fromRGB255(244, 244, 244);
constexpr double kPopupWidth = 150;
constexpr double kPopupHeight = 30;
constexpr double kPopupRightOffset = 220;
constexpr double kPopupAbove = 7.5;

Settings& settings() {
    return Context::current().settings();
}

// The stored "myinfo" "gradeclass": every class of the user, joined with ",".
std::string storedClasses() {
    return json::text(settings().value(KWMyInfoKey), "gradeclass");
}

// An id as the server gave it, as text; a missing or empty id matches nothing, not even another missing one.
bool sameId(const Json& dict, const std::string& id) {
    return !id.empty() && json::text(dict, "id") == id;
}

// The posts of a page that are shown: dictionaries not by the server's own account, in order.
// Moves the posts to show out of the reply: a long page is not held twice.
Json filteredPage(Json& reply) {
    Json page = Json::array();
    auto found = reply.find("quans");
    if (found == reply.end() || !found->is_array())
        return page;
    for (auto& post : *found)
        if (post.is_object() && json::text(post, "userid") != NRClassesViewController::kServerUserId)
            page.push_back(std::move(post));
    found->clear();
    return page;
}

// Takes the elements matching `pred` out of a JSON list, keeping the others in order.
template <class Pred> void removeWhere(Json& list, Pred pred) {
    Json kept = Json::array();
    for (auto& item : list)
        if (!pred(item))
            kept.push_back(std::move(item));
    list = std::move(kept);
}

// "state" present and anything but "1" (text or number): the server refused the request.
bool refused(const Json& reply) {
    return reply.contains("state") && !KWRequest::isSuccess(reply, NRClassesViewController::kStateRule);
}

std::shared_ptr<Button> popupButton(const Rect& frame, int tag, const char* picture, const std::string& title) {
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setTag(tag);
    button->setImage(Image::named(picture));
    button->setTitle(title);
    button->titleLabel()->setFont(Font::system(13));
    button->setImageEdgeInsets({0, -10, 0, 0});
    return button;
}

} // namespace

NRClassesViewController::NRClassesViewController() {
    KWSetTabBarItemPictures(*this, "班级绿@2x", "班级灰@2x");
}

void NRClassesViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    updateApp();
    setupTrendTableView();
    setupNavigationButtons();
    setupRefresh();
    observeNotifications();
    makeListView();
    setClassStr(storedClasses());
    setupClassTitle();
    initData();
    showSignInWhenDue();
}

void NRClassesViewController::updateApp() {
    KWUpdatePresenter::updateApp(std::static_pointer_cast<UIViewControllerExtend>(shared_from_this()),
                                 [weak = weakSelf<NRClassesViewController>()] {
                                     if (auto self = weak.lock()) {
                                         self->removeHUD();
                                         self->showErrorHUD(KWFailureTexts::kNetwork);
                                     }
                                 });
}

void NRClassesViewController::setupTrendTableView() {
    const Rect screen = DeviceProfile::current().screenBounds();
    trendView_ =
        std::make_shared<NRTrendTableView>(Rect{0, 0, view()->bounds().width(), screen.height() - kTableHeightLess});
    trendView_->setDataSource(weakSelf<NRClassesViewController>());
    trendView_->setDelegate(std::static_pointer_cast<NRClassesViewController>(shared_from_this()));
    trendView_->setSeparatorStyle(CellSeparatorStyle::None);
    view()->addSubview(trendView_);
}

void NRClassesViewController::observeNotifications() {
    auto& center = Context::current().notifications();
    auto weak = weakSelf<NRClassesViewController>();
    auto on = [&](const char* name, std::function<void(NRClassesViewController&, const Notification&)> handler) {
        observations_.push_back(center.observe(name, [weak, handler](const Notification& note) {
            if (auto self = weak.lock())
                handler(*self, note);
        }));
    };
    on(KWClassDataRefreshNotification, [](NRClassesViewController& self, const Notification&) { self.dataRefresh(); });
    on(NRTrendsCommentsView::kCommentsClickNotification,
       [](NRClassesViewController& self, const Notification& note) { self.commentsClick(note); });
    on(NRTrendsPhotosView::kPhotoViewClickNotification,
       [](NRClassesViewController& self, const Notification& note) { self.photoViewClick(note); });
    on(KWClassesChangeNotification, [](NRClassesViewController& self, const Notification&) { self.loadNewClass(); });
}

// --- the feed ---

std::shared_ptr<PullRefreshView> NRClassesViewController::refreshHeader() const {
    return trendView_ ? PullRefreshView::find(*trendView_, PullRefreshView::Edge::Top) : nullptr;
}

std::shared_ptr<PullRefreshView> NRClassesViewController::refreshFooter() const {
    return trendView_ ? PullRefreshView::find(*trendView_, PullRefreshView::Edge::Bottom) : nullptr;
}

void NRClassesViewController::setupRefresh() {
    if (!trendView_)
        return;
    auto weak = weakSelf<NRClassesViewController>();
    auto header = PullRefreshView::attach(*trendView_, PullRefreshView::Edge::Top, [weak] {
        if (auto self = weak.lock())
            self->headerRereshing();
    });
    PullRefreshView::attach(*trendView_, PullRefreshView::Edge::Bottom, [weak] {
        if (auto self = weak.lock())
            self->footerRereshing();
    });
    header->beginRefreshing();
}

void NRClassesViewController::updateTablelistData() {
    setupRefresh();
}

void NRClassesViewController::updateTablelistDataClassNotifyBy() {
    setupRefresh();
}

void NRClassesViewController::dataRefresh() {
    if (auto header = refreshHeader())
        header->beginRefreshing();
}

void NRClassesViewController::loadNewClass() {
    if (listtableView_)
        listtableView_->removeFromSuperview();
    makeListView();
    setClassStr(storedClasses());
    setupClassTitle();
    // With several classes the list keeps what it shows until the next refresh.
    if (classGrad_.size() == 1)
        setupRefresh();
}

void NRClassesViewController::setClassStr(std::string classStr) {
    if (classStr != classStr_)
        ++classGeneration_;
    classStr_ = std::move(classStr);
    classGrad_ = NRClassNames::split(classStr_);
}

std::string NRClassesViewController::timeWithString(const std::string& display) {
    return NRTrendsTime::timeWithString(display, Context::current().clock().now());
}

void NRClassesViewController::headerRereshing() {
    setupNewTrends(Page::First, "");
    trendView_->reloadData();
    if (auto header = refreshHeader())
        header->endRefreshing();
}

void NRClassesViewController::footerRereshing() {
    if (!trendses_.empty()) {
        // The display time and its cursor are read at the same moment, so they agree on the day.
        const TimePoint now = Context::current().clock().now();
        setupNewTrends(Page::Next, NRTrendsTime::timeWithString(trendses_.back()->time(now), now));
        trendView_->reloadData();
    }
    if (auto footer = refreshFooter())
        footer->endRefreshing();
}

void NRClassesViewController::setupNewTrends(Page page, const std::string& time) {
    const Json query = {
        {"UserID", KWSession::account()},
        {"GradeClass", classStr_},
        {"Time", time},
        {"Type", "1"},
        {"UserType", settings().string(KWUserTypeKey)},
        {"Sign", "1"},
    };
    // A page asked for one class choice means nothing once another is shown.
    const std::uint64_t generation = classGeneration_;
    using Self = NRClassesViewController;
    requests().hold(KWNetWorkingTool::GET(
        KWRequest::mainApi(kQuansEndpoint), query,
        whileOnScreen<Self, Json&>([page, generation](Self& self, Json& reply) {
            if (generation != self.classGeneration_) {
                log("GetQuans: a page of another class choice dropped");
                return;
            }
            if (!reply.is_object() || refused(reply)) {
                self.pageFailed();
                return;
            }
            self.applyPage(page, reply);
        }),
        whileOnScreen<Self, const std::string&>([](Self& self, const std::string&) { self.pageFailed(); }),
        kPostsList));
}

void NRClassesViewController::applyPage(Page page, Json& reply) {
    image_ = json::text(reply, "activityImg");
    url_ = json::text(reply, "activityUrl");
    Json filtered = filteredPage(reply);
    if (page == Page::First)
        cache_.setPosts(std::move(filtered));
    else
        cache_.appendPosts(std::move(filtered));
    rebuild();
}

void NRClassesViewController::pageFailed() {
    removeHUD();
    showErrorHUD(KWFailureTexts::kNetwork);
    log("error");
}

void NRClassesViewController::rebuild() {
    // The last list's frames and posts go before the new ones are made, so that a long feed is not held
    // twice while it is replaced (rows in view keep their own frames until they are shown again).
    trendsFrames_.clear();
    trendses_.clear();
    trendses_ = NRTrends::objectArrayWithKeyValuesArray(cache_.posts());
    trendsFrames_.reserve(trendses_.size());
    for (const auto& trends : trendses_) {
        auto frame = std::make_shared<NRTrendsFrame>();
        frame->setTrends(trends);
        trendsFrames_.push_back(std::move(frame));
    }
    if (trendView_)
        trendView_->reloadData();
}

void NRClassesViewController::changePosts(const std::function<void(Json& posts)>& edit) {
    // The list shown is the master copy: the change is made to it, never to what the file may hold.
    cache_.change(edit);
    rebuild();
}

std::shared_ptr<const NRTrends> NRClassesViewController::trendsWithID(const std::string& quanID) const {
    for (const auto& frame : trendsFrames_)
        if (frame->trends() && frame->trends()->ID() == quanID)
            return frame->trends();
    return nullptr;
}

void NRClassesViewController::initData() {
    const std::string lastTime = settings().string(KWLastTimeKey);
    auto request = KWRequest::post(KWRequest::mainApi(kNoticeCountEndpoint),
                                   {{"userID", KWSession::account()},
                                    {"GradeClass", classStr_},
                                    {"Time", lastTime.empty() ? kNoLastTime : lastTime},
                                    {"Sign", "1"}},
                                   kNoticeCountTag, KWRequest::kListTimeOut);
    startRequest<NRClassesViewController>(request);
}

void NRClassesViewController::requestFinished(FormRequest& request) {
    if (request.tag() != kNoticeCountTag)
        return;
    if (auto reply = json::parse(request.responseString())) {
        jsonDic_ = std::move(*reply);
        log("GetNewNoticeCount: {}", jsonDic_.dump());
    }
}

void NRClassesViewController::requestFailed(FormRequest&) {
    // The count is only logged: a failure changes nothing.
}

// --- requests of the actions ---

void NRClassesViewController::post(const char* endpoint, const FormRequest::Fields& fields, ReplyHandler onReply,
                                   FailHandler onFail) {
    startRequest<NRClassesViewController>(
        KWRequest::post(KWRequest::mainApi(endpoint), fields),
        [onReply = std::move(onReply)](NRClassesViewController& self, FormRequest& done) {
            onReply(self, KWRequest::replyObject(done));
        },
        [onFail = std::move(onFail)](NRClassesViewController& self, FormRequest&) { onFail(self); });
}

// --- the pop-up and likes ---

void NRClassesViewController::TrendsTableViewCellDidClickedCommentBtn(NRTrendsTableViewCell*, Button& button,
                                                                      const std::string& quanID,
                                                                      const std::string& realname) {
    quanid_ = quanID;
    realName_ = fmt::format("评论 {}", realname);
    if (popupsView()) {
        button.setSelected(false);
        closePopup();
        return;
    }
    button.setSelected(true);
    openPopup(button, quanID);
}

void NRClassesViewController::openPopup(Button& button, const std::string& quanID) {
    auto root = view();
    const double screenWidth = DeviceProfile::current().screenBounds().width();
    const Rect inView = button.convertRectTo(button.bounds(), root.get());
    auto popup = std::make_shared<View>(
        Rect{screenWidth - kPopupRightOffset, inView.y() - kPopupAbove, kPopupWidth, kPopupHeight});
    popup->setBackgroundColor(Color::gray());
    auto background = std::make_shared<ImageView>(popup->bounds());
    background->setImage(Image::named("导航栏背景"));
    popup->addSubview(background);

    auto trends = trendsWithID(quanID);
    const bool liked = trends && json::intValue(Json(trends->support())) != 0;
    auto like = popupButton({10, 0, 60, kPopupHeight}, kLikeButtonTag, "ic_btn_zan", liked ? kUnlikeTitle : kLikeTitle);
    auto comment = popupButton({80, 0, 60, kPopupHeight}, kCommentButtonTag, "ic_btn_comment", kCommentTitle);
    auto weak = weakSelf<NRClassesViewController>();
    for (const auto& item : {like, comment}) {
        item->addAction(ControlEvent::TouchUpInside, [weak](Control& sender) {
            if (auto self = weak.lock())
                self->btnSupportClick(sender);
        });
        popup->addSubview(item);
    }
    auto divider = std::make_shared<View>(Rect{75, 5, 1, 20});
    divider->setBackgroundColor(Color::black());
    divider->setAlpha(0.3);
    popup->addSubview(divider);

    root->addSubview(popup);
    popupsView_ = popup;
    btnSupport_ = like;
}

void NRClassesViewController::closePopup() {
    if (auto popup = popupsView()) {
        popup->setHidden(true);
        popup->removeFromSuperview();
    }
    popupsView_.reset();
    btnSupport_.reset();
}

void NRClassesViewController::btnSupportClick(Control& sender) {
    if (sender.tag() == kLikeButtonTag) {
        if (auto button = btnSupport_.lock())
            TrendsTableViewCellDidClickedSuportBtn(nullptr, *button, quanid_);
    } else if (sender.tag() == kCommentButtonTag) {
        annother_.clear();
        annotherName_.clear();
        releaseInfo();
    }
}

void NRClassesViewController::TrendsTableViewCellDidClickedSuportBtn(NRTrendsTableViewCell*, Button&,
                                                                     const std::string& quanID) {
    auto trends = trendsWithID(quanID);
    if (!trends)
        return;
    sendSupport(trends->ID(), json::intValue(Json(trends->support())) == 0);
}

void NRClassesViewController::sendSupport(const std::string& quanID, bool like) {
    removeHUD();
    post(
        kSupportEndpoint,
        {{"UserID", KWSession::account()},
         {"Type", "1"},
         {"RelationID", quanID},
         {"OPT", like ? "1" : "2"},
         {"Sign", "1"}},
        [quanID, like](NRClassesViewController& self, const std::optional<Json>& reply) {
            if (reply && KWRequest::isSuccess(*reply, kStateRule)) {
                self.closePopup();
                self.changePosts([&](Json& posts) {
                    auto post =
                        std::find_if(posts.begin(), posts.end(), [&](const Json& p) { return sameId(p, quanID); });
                    if (post == posts.end())
                        return;
                    // The reply's values replace the post's, a missing one included.
                    for (const char* key : {"supportnum", "supportlist"}) {
                        if (reply->contains(key))
                            (*post)[key] = (*reply)[key];
                        else
                            post->erase(key);
                    }
                    (*post)["support"] = like ? "1" : "0";
                });
            }
            self.removeHUD();
        },
        [](NRClassesViewController& self) { self.showErrorHUD(KWFailureTexts::kServerConnectError); });
}

void NRClassesViewController::scrollViewDidScroll(ScrollView&) {
    closePopup();
}

// --- comments ---

void NRClassesViewController::releaseInfo() {
    closePopup();
    resign();
    auto parts = KWCommentOverlay::show(*view(), weakSelf<NRClassesViewController>(), realName_,
                                        [weak = weakSelf<NRClassesViewController>()] {
                                            if (auto self = weak.lock())
                                                self->resign();
                                        });
    allView_ = parts.overlay;
    inputBarT_ = parts.bar;
}

void NRClassesViewController::resign() {
    KWCommentOverlay::close(allView_, inputBarT_);
}

void NRClassesViewController::inputBarSendBtnPress(KWInputBar&, Button&, const std::string& text) {
    commentStr_ = text;
    if (text.empty()) {
        auto alert = std::make_shared<AlertView>("提示", kNoContent, std::weak_ptr<AlertViewDelegate>(),
                                                 std::optional<std::string>("确定"));
        alert->show();
        return;
    }
    sendComment(text);
}

void NRClassesViewController::sendComment(const std::string& text) {
    const std::string quanID = quanid_;
    const std::string answered = annotherName_;
    post(
        kCommentEndpoint,
        {{"UserID", KWSession::account()},
         {"AutherUserID", annother_},
         {"QuanID", quanID},
         {"Content", text},
         {"Sign", "1"}},
        [quanID, answered, text](NRClassesViewController& self, const std::optional<Json>& reply) {
            if (!reply || !KWRequest::isSuccess(*reply, kStateRule))
                return; // the input stays open
            self.resign();
            self.closePopup();
            const Json comment = {{"realname", json::text(settings().value(KWMyInfoKey), "name")},
                                  {"content", text},
                                  {"antherrealname", answered},
                                  {"userid", KWSession::account()}};
            self.changePosts([&](Json& posts) {
                for (auto& post : posts) {
                    if (!sameId(post, quanID))
                        continue;
                    // A post without a comment list gets one.
                    if (!post["comments"].is_array())
                        post["comments"] = Json::array();
                    post["comments"].push_back(comment);
                }
            });
        },
        [](NRClassesViewController& self) { self.showErrorHUD(KWFailureTexts::kServerConnectError); });
}

void NRClassesViewController::commentsClick(const Notification& notification) {
    auto click = std::static_pointer_cast<const NRTrendsCommentsView::Click>(notification.object);
    // Only the comment lists of this feed's posts.
    if (!click || !click->quan || !trendsWithID(click->quan->ID()))
        return;
    commentDic_ = click->comment;
    quanid_ = click->quan->ID();
    annother_ = json::text(commentDic_, "userid");
    annotherName_ = json::text(commentDic_, "realname");
    realName_ = fmt::format("回复 {}", annotherName_);
    if (!annother_.empty() && annother_ == KWSession::account()) {
        confirmDeletion(kDeleteCommentAlertTag);
        return;
    }
    releaseInfo();
}

void NRClassesViewController::sendDeleteComment() {
    const std::string commentId = json::text(commentDic_, "id");
    if (commentId.empty()) {
        // A comment added here has no id until the server's copy comes with the next first page: fetch it
        // rather than ask the server to delete "no id".
        log("DelFeedComment: the comment has no id yet; reloading the feed");
        dataRefresh();
        return;
    }
    post(
        kDeleteCommentEndpoint, {{"UserID", KWSession::account()}, {"C_ID", commentId}, {"Sign", "1"}},
        [commentId](NRClassesViewController& self, const std::optional<Json>& reply) {
            if (!reply || !KWRequest::isSuccess(*reply, kStateRule))
                return;
            self.changePosts([&](Json& posts) {
                for (auto& post : posts)
                    if (post.is_object() && post.contains("comments") && post["comments"].is_array())
                        removeWhere(post["comments"], [&](const Json& c) { return sameId(c, commentId); });
            });
        },
        [](NRClassesViewController&) {});
}

// --- deleting a post ---

void NRClassesViewController::TrendsTableViewCellDidClickedDeleteBtn(NRTrendsTableViewCell*, Button&,
                                                                     const std::string& quanID) {
    quanid_ = quanID;
    confirmDeletion(kDeletePostAlertTag);
}

void NRClassesViewController::confirmDeletion(int tag) {
    auto alert =
        std::make_shared<AlertView>(kDeleteQuestion, "", weakSelf<NRClassesViewController>(),
                                    std::optional<std::string>(kCancelTitle), std::vector<std::string>{kConfirmTitle});
    alert->setTag(tag);
    alert->show();
}

void NRClassesViewController::sendDeletePost() {
    auto trends = trendsWithID(quanid_);
    if (!trends)
        return;
    const std::string quanID = trends->ID();
    post(
        kDeletePostEndpoint, {{"UserID", KWSession::account()}, {"QuanID", quanID}, {"Sign", "1"}},
        [quanID](NRClassesViewController& self, const std::optional<Json>& reply) {
            if (!reply || !KWRequest::isSuccess(*reply, kStateRule)) {
                self.showErrorHUD(kDeleteFailed);
                return;
            }
            self.showSuccessHUD(kDeleted);
            self.changePosts(
                [&](Json& posts) { removeWhere(posts, [&](const Json& p) { return sameId(p, quanID); }); });
        },
        [](NRClassesViewController& self) { self.showErrorHUD(KWFailureTexts::kServerConnectError); });
}

void NRClassesViewController::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
    if (alert.buttonTitleAtIndex(index) != kConfirmTitle)
        return;
    if (alert.tag() == kDeleteCommentAlertTag)
        sendDeleteComment();
    else if (alert.tag() == kDeletePostAlertTag)
        sendDeletePost();
}

// --- the photo viewer ---

void NRClassesViewController::photoViewClick(const Notification& notification) {
    auto thumbnail = std::static_pointer_cast<View>(notification.object);
    // Only the thumbnails of this feed's rows.
    if (!thumbnail || !trendView_ || !thumbnail->isDescendantOf(trendView_.get()) || !thumbnail->superviewPtr())
        return;
    const int row = thumbnail->superviewPtr()->tag();
    if (row < 0 || std::size_t(row) >= trendses_.size())
        return;
    const std::vector<NRPhoto> files = trendses_[std::size_t(row)]->files();
    // The grid shows the pictures in file order: the k-th picture's place among all the files.
    int start = 0;
    for (int i = 0, pictures = 0; i < int(files.size()); ++i) {
        if (!files[std::size_t(i)].isPicture())
            continue;
        if (pictures++ == thumbnail->tag()) {
            start = i;
            break;
        }
    }
    if (photosView_ && photosView_->superview()) {
        photosView_->setHidden(false);
        photosView_->setScrollViewBigPhotos(files, start);
        return;
    }
    auto root = view();
    photosView_ = NRTrendsBigPhotosView::create(root->frame());
    photosView_->setScrollViewBigPhotos(files, start);
    if (auto window = root->rootView(); window && root->isInWindow())
        window->addSubview(photosView_);
}

// --- the table ---

int NRClassesViewController::numberOfRowsInSection(TableView&, int section) {
    if (section == 0)
        return image_.empty() ? 0 : 1;
    return int(trendsFrames_.size());
}

std::shared_ptr<TableViewCell> NRClassesViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                              const IndexPath& path) {
    if (path.section == 0) {
        if (!adCell_) {
            adCell_ = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kAdvertisementCell);
            adCell_->contentView()->addSubview(adView());
        }
        auto ad = adView();
        setImageWithURL(ad->imageView(), image_);
        ad->setUrl(url_);
        return adCell_;
    }
    auto cell = NRTrendsTableViewCell::cellWithTableView(tableView);
    cell->setDelegateBtn(weakSelf<NRClassesViewController>());
    cell->setTag(path.row);
    cell->setTrendsFrame(trendsFrames_[std::size_t(path.row)]);
    cell->view1()->setHidden(path.row == 0);
    return cell;
}

std::optional<double> NRClassesViewController::heightForRowAtIndexPath(TableView&, const IndexPath& path) {
    if (path.section == 0)
        return kAdvertisementHeight;
    return trendsFrames_[std::size_t(path.row)]->cellHeight();
}

void NRClassesViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& path) {
    tableView.deselectRowAtIndexPath(path, true);
}

// --- the header ---

void NRClassesViewController::setupNavigationButtons() {
    auto weak = weakSelf<NRClassesViewController>();
    auto barButton = [&](const char* normal, const char* pressed, void (NRClassesViewController::*action)()) {
        auto button = std::make_shared<Button>(ButtonType::Custom, Rect{0, 0, kBarButtonWidth, kBarButtonHeight});
        button->setBackgroundImage(Image::named(normal));
        button->setBackgroundImage(Image::named(pressed), ControlState::Highlighted);
        button->addAction(ControlEvent::TouchUpInside, [weak, action](Control&) {
            if (auto self = weak.lock())
                ((*self).*action)();
        });
        return BarButtonItem::withCustomView(button);
    };
    navigationItem()->setRightBarButtonItem(
        barButton("home_btn_dy_normal", "home_btn_dy_pressed", &NRClassesViewController::sendDy));
    // Only teachers publish notices.
    if (settings().string(KWUserTypeKey) != "1")
        navigationItem()->setLeftBarButtonItem(
            barButton("home_btn_notice_normal", "home_btn_notice_pressed", &NRClassesViewController::clickedNotify));
}

void NRClassesViewController::makeListView() {
    listtableView_ = KWListTableViewController::init();
    listtableView_->setHidden(true);
    listtableView_->layer().cornerRadius = kListCornerRadius;
    listtableView_->setDelegate(weakSelf<NRClassesViewController>());
    listtableView_->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<NRClassesViewController>()](Control&) {
        if (auto self = weak.lock())
            self->hideListView();
    });
    // Over the navigation bar and the list.
    if (auto nav = navigationController())
        nav->view()->addSubview(listtableView_);
    else
        view()->addSubview(listtableView_);
}

void NRClassesViewController::setupClassTitle() {
    // The bar is laid out only once it shows: until then it is the screen's width and the bar's usual height.
    const auto nav = navigationController();
    const Rect bar = nav ? nav->navigationBar()->bounds() : Rect{};
    const double barWidth = bar.width() > 0 ? bar.width() : DeviceProfile::current().screenBounds().width();
    const double barHeight = bar.height() > 0 ? bar.height() : kNavigationBarHeight;
    const Rect frame{barWidth / 2 - kTitleWidth / 2, 0, kTitleWidth, barHeight};
    muneButton_.reset();
    if (classGrad_.size() > 1) {
        auto title = std::make_shared<NRTitleButton>(frame);
        title->setTitle(kAllClassesTitle);
        title->setTitleColor(Color::white());
        title->setImage(Image::named(kTitlePicture));
        title->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<NRClassesViewController>()](Control&) {
            if (auto self = weak.lock())
                self->theQuery();
        });
        navigationItem()->setTitleView(title);
        muneButton_ = title;
    } else if (classGrad_.size() == 1) {
        auto title = std::make_shared<Button>(ButtonType::Custom, frame);
        title->setTitle(getClassName(classGrad_.front()));
        title->setTitleColor(Color::white());
        navigationItem()->setTitleView(title);
    } else {
        navigationItem()->setTitleView(nullptr);
    }
}

std::string NRClassesViewController::getClassName(const std::string& code) {
    return NRClassNames::className(NRClassNames::storedClasses(), code);
}

void NRClassesViewController::theQuery() {
    if (!listtableView_)
        return;
    listtableView_->setHidden(!listtableView_->isHidden());
    std::vector<std::string> values;
    std::vector<std::string> names;
    // A teacher may see every class at once.
    if (settings().string(KWUserTypeKey) == "2") {
        values.push_back(storedClasses());
        names.push_back(kAllClassesTitle);
    }
    for (const auto& code : classGrad_) {
        values.push_back(code);
        names.push_back(getClassName(code));
    }
    listtableView_->setClassArray(std::move(values));
    listtableView_->setClassName(names);
}

void NRClassesViewController::upDateByClass(const std::string& value) {
    const bool all = settings().string(KWUserTypeKey) == "2" && listtableView_ &&
                     !listtableView_->classArray().empty() && listtableView_->classArray().front() == value;
    if (auto title = muneButton())
        title->setTitle(all ? std::string(kAllClassesTitle) : getClassName(value));
    setClassStr(value);
    setupRefresh();
    hideListView();
}

void NRClassesViewController::hideListView() {
    if (listtableView_)
        listtableView_->setHidden(true);
}

void NRClassesViewController::viewDidAppear(bool animated) {
    UIViewControllerExtend::viewDidAppear(animated);
    auto tabs = tabBarController();
    if (!tabs || !tabs->tabBar())
        return;
    auto bar = tabs->tabBar();
    const Rect barFrame = bar->frame();
    log("tab bar: ({}, {}, {}, {})", barFrame.x(), barFrame.y(), barFrame.width(), barFrame.height());
    // A tab bar pushed below the screen's bottom edge comes back up to it.
    const double screenBottom = DeviceProfile::current().screenBounds().maxY();
    if (bar->frame().maxY() > screenBottom) {
        Rect frame = bar->frame();
        frame.origin.y = screenBottom - frame.height();
        bar->setFrame(frame);
    }
}

void NRClassesViewController::viewDidDisappear(bool animated) {
    UIViewControllerExtend::viewDidDisappear(animated);
    hideListView();
}

void NRClassesViewController::openAbove(const std::shared_ptr<ViewController>& screen, bool animated) {
    auto nav = navigationController();
    if (!screen || !nav)
        return;
    if (auto updater = std::dynamic_pointer_cast<KWTableUpdater>(screen))
        updater->setDelegate(weakSelf<NRClassesViewController>());
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(screen, animated);
}

void NRClassesViewController::sendDy() {
    hideListView();
    openAbove(KWScreenRegistry::shareInstance()->make(kComposeScreen), false);
}

void NRClassesViewController::clickedNotify() {
    hideListView();
    auto sheet =
        std::make_shared<ActionSheet>("", weakSelf<NRClassesViewController>(), std::optional<std::string>(kCancelTitle),
                                      std::nullopt, std::vector<std::string>{kClassNoticeTitle, kPersonalNoticeTitle});
    sheet->setTag(kNoticeSheetTag);
    auto tabs = tabBarController();
    sheet->showFromTabBar(tabs && tabs->tabBar() ? std::static_pointer_cast<View>(tabs->tabBar()) : view());
}

void NRClassesViewController::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) {
    if (sheet.tag() != kNoticeSheetTag)
        return;
    const std::string choice = sheet.buttonTitleAtIndex(index);
    if (choice == kClassNoticeTitle) {
        // The homework subsystem's publish screen, in its class-notice mode.
        auto publish = KWScreenRegistry::shareInstance()->make(kPublishScreen, {{"taskOrMessage", kNoticeMode}});
        if (publish)
            publish->view()->setBackgroundColor(kPublishBackground);
        openAbove(publish, true);
    } else if (choice == kPersonalNoticeTitle) {
        openPersonalNotice();
    }
}

void NRClassesViewController::openPersonalNotice() {
    // The taught classes as the session holds them, in list order; the first code stands for them all.
    const Json myclass = json::array(KWUserInfomation::shareInstance()->_dic(), "myclass");
    std::vector<std::string> codes = NRClassNames::codes(myclass);
    codes.insert(codes.begin(), NRClassNames::joined(codes));
    auto notice = std::make_shared<KWnoticOfOneViewController>();
    notice->view()->setBackgroundColor(kNoticeBackground);
    notice->setGraClass(NRClassNames::names(myclass));
    notice->setGClassStr(std::move(codes));
    openAbove(notice, true);
}

std::shared_ptr<KWAdvertisementView> NRClassesViewController::adView() {
    if (auto made = adView_.lock())
        return made;
    auto ad = std::make_shared<KWAdvertisementView>(Rect{0, 0, view()->bounds().width(), kAdvertisementHeight});
    ad->setBackgroundColor(Color::white());
    ad->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<NRClassesViewController>()](Control&) {
        if (auto self = weak.lock())
            self->adViewClick();
    });
    adView_ = ad;
    return ad;
}

void NRClassesViewController::adViewClick() {
    auto ad = adView_.lock();
    if (!ad || ad->url().empty())
        return;
    // The address comes from the server: only a web page is opened, never another scheme.
    if (!KWBaseWebViewController::isWebAddress(ad->url())) {
        log("advertisement: not an http or https address, nothing opened");
        return;
    }
    auto page = std::make_shared<KWBaseWebViewController>();
    page->setUrl(ad->url());
    page->setTitle(kActivityTitle);
    if (auto nav = navigationController())
        nav->pushViewController(page, true);
}

void NRClassesViewController::showSignInWhenDue() {
    if (json::text(settings().value(KWMyInfoKey), "signup") != "0")
        return;
    auto weak = weakSelf<NRClassesViewController>();
    auto bar = std::make_shared<NRSignInView>(
        [weak] {
            if (auto self = weak.lock())
                self->signIn();
        },
        [weak] {
            if (auto self = weak.lock())
                self->signCancel();
        });
    view()->addSubview(bar);
    view()->bringSubviewToFront(bar.get());
    signInView_ = bar;
    observations_.push_back(
        Context::current().notifications().observe(KWSignChangeNotification, [weak](const Notification&) {
            if (auto self = weak.lock())
                self->signupChange();
        }));
}

void NRClassesViewController::signIn() {
    if (auto shell = KWAppShell::current())
        shell->signup();
}

void NRClassesViewController::signCancel() {
    if (auto bar = signInView())
        bar->removeFromSuperview();
    signInView_.reset();
}

void NRClassesViewController::signupChange() {
    auto bar = signInView();
    if (!bar)
        return;
    if (auto button = bar->signInButton())
        button->setEnabled(false);
    signInRemoval_ = ScopedTimer(
        Context::current().runLoop().postDelayed(kSignInRemovalDelay, [weak = weakSelf<NRClassesViewController>()] {
            if (auto self = weak.lock())
                self->signCancel();
        }));
}
