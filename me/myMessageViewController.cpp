#include "me/myMessageViewController.h"

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/http/FormRequest.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMetrics.h"
#include "services/KWFailureTexts.h"
#include "services/KWSession.h"
#include "services/KWSettingsKeys.h"

#include <algorithm>

using namespace platform;

namespace {

constexpr const char* kCellId = "cell";
constexpr const char* kAskedUnder = "firstPages";
constexpr Color kMutedNameColour = Color::fromRGB255(69, 92, 139);
// Name top 13 + name height 16 + 10 above the text; 10 above the time, 17 for it, 10 below.
constexpr double kTextTop = 39;
constexpr double kHeightBesideText = 76;

const Font kNameFont = Font::system(15);
const Font kTextFont = Font::system(14);

struct KindLook {
    const char* icon;
    const char* label;
};

// The icon and the kind label of a "tagid"; none for a kind this list does not know.
KindLook lookOf(int tagid) {
    switch (tagid) {
    case 15:
        return {"Icon_notice", "发送通知"};
    case 21:
        return {"Icon_picture", "提醒作业"};
    case 22:
        return {"Icon_audio", "提醒作业"};
    case 23:
        return {"Icon_vedio", "提醒作业"};
    case 210:
        return {"Icon_picture", "点评作业"};
    case 220:
        return {"Icon_audio", "点评作业"};
    case 230:
        return {"Icon_vedio", "点评作业"};
    default:
        return {"", ""};
    }
}

int tagOf(const Json& record) {
    return json::intValue(json::member(record, "tagid"));
}

} // namespace

myMessageViewController::Kind myMessageViewController::kindOf(int tagid) {
    switch (tagid) {
    case 15:
        return Kind::Notice;
    case 21:
    case 22:
    case 23:
        return Kind::Reminder;
    case 210:
    case 220:
    case 230:
        return Kind::Review;
    default:
        return Kind::Other;
    }
}

myMessageViewController::myMessageViewController() {
    setTitle(kTitle);
}

void myMessageViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    // initView
    const double height = DeviceProfile::current().isTallScreen() ? 504 : 416;
    tableList_ = std::make_shared<TableView>(Rect{0, 0, 320, height});
    tableList_->setSeparatorInset({});
    tableList_->setTableFooterView(std::make_shared<View>());
    tableList_->setDataSource(weakSelf<myMessageViewController>());
    tableList_->setDelegate(std::static_pointer_cast<myMessageViewController>(shared_from_this()));
    view()->addSubview(tableList_);

    // setupRefresh: the header's refresh loads the first page as the screen opens.
    pulls_.attach(*tableList_, weakSelf<myMessageViewController>(), &myMessageViewController::headerRereshing,
                  &myMessageViewController::footerRereshing, true);
    setLeftBarButton("", "", &myMessageViewController::reBack, "");
}

void myMessageViewController::reBack() {
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

// --- requests ---

void myMessageViewController::initData() {
    requestPage(kFirstPageTag, "0");
}

void myMessageViewController::headerRereshing() {
    initData();
    pulls_.endHeaderLater(kRefreshSeconds);
}

void myMessageViewController::footerRereshing() {
    if (messages_.empty()) {
        pulls_.endFooter();
        return;
    }
    requestPage(kNextPageTag, json::text(messages_.back().record, "time"));
    pulls_.endFooterLater(kRefreshSeconds);
}

void myMessageViewController::requestPage(int tag, const std::string& time) {
    if (tag == kFirstPageTag)
        ++firstPages_;
    auto request = KWRequest::post(
        KWRequest::mainApi(kEndpoint),
        {{"UserID", KWSession::account()}, {"Type", kReceivedType}, {"time", time}, {"Sign", "1"}}, tag);
    request->setUserInfo({{kAskedUnder, firstPages_}});
    startRequest<myMessageViewController>(request);
}

void myMessageViewController::requestFinished(FormRequest& request) {
    if (request.tag() == kFirstPageTag)
        getResult(request);
    else if (request.tag() == kNextPageTag)
        getNextResult(request);
}

void myMessageViewController::requestFailed(FormRequest&) {
    getErr();
}

void myMessageViewController::getResult(FormRequest& request) {
    const auto read = KWRequest::replyObject(request, kMessagesList);
    if (!read) {
        // Not a reply at all (an error page): the list keeps what it had.
        log("{}: the reply could not be read", kEndpoint);
        return;
    }
    const Json& reply = *read;
    // The list takes what came whatever the state; only a success shows it at once and re-arms the poll.
    messages_.clear();
    for (const auto& record : json::array(reply, "msgs"))
        messages_.push_back(listed(record));
    if (!KWRequest::isSuccess(reply, kStateRule))
        return;
    tableList_->reloadData();
    Context::current().settings().set(KWNewMessageCountKey, "0");
}

void myMessageViewController::getNextResult(FormRequest& request) {
    if (json::member(request.userInfo(), kAskedUnder) != Json(firstPages_)) {
        log("{}: a next page asked before the newest page was dropped", kEndpoint);
        return;
    }
    const Json reply = KWRequest::replyObject(request, kMessagesList).value_or(Json::object());
    const Json& more = json::array(reply, "msgs");
    if (more.empty()) {
        showErrorHUD(kNoMoreText);
        return;
    }
    for (const auto& record : more)
        messages_.push_back(listed(record));
    if (KWRequest::isSuccess(reply, kStateRule))
        tableList_->reloadData();
}

void myMessageViewController::getErr() {
    removeHUD();
    showErrorHUD(KWFailureTexts::kNetwork);
}

// --- the table ---

myMessageViewController::Message myMessageViewController::listed(Json record) {
    const double height =
        TextMetrics::measure(json::text(record, "content"), kTextFont, kTextWidth, LineBreakMode::CharWrap).height;
    return {std::move(record), false, height};
}

double myMessageViewController::shownHeight(const Message& message) {
    const double height = message.textHeight;
    if (tagOf(message.record) == 15 && !message.expanded)
        return std::min(height, kFoldedHeight);
    return height;
}

std::optional<double> myMessageViewController::heightForRowAtIndexPath(TableView&, const IndexPath& path) {
    if (path.row < 0 || std::size_t(path.row) >= messages_.size())
        return std::nullopt;
    return shownHeight(messages_[std::size_t(path.row)]) + kHeightBesideText;
}

std::shared_ptr<TableViewCell> myMessageViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                              const IndexPath& path) {
    if (path.row < 0 || std::size_t(path.row) >= messages_.size())
        return nullptr;
    const Message& message = messages_[std::size_t(path.row)];
    const Json& record = message.record;
    auto cell = tableView.dequeueReusableCell(kCellId);
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, kCellId);
    cell->contentView()->removeAllSubviews();
    cell->setSelectionStyle(CellSelectionStyle::None);

    const std::string name = json::text(record, "realname");
    const double nameWidth = TextMetrics::width(name, kNameFont);
    const double shown = shownHeight(message);
    const KindLook look = lookOf(tagOf(record));

    auto head = std::make_shared<ImageView>(Rect{10, 18, 47, 47});
    setImageWithURL(head, json::text(record, "head"), Image::named("icon_head"));
    cell->contentView()->addSubview(head);

    auto nameLabel = std::make_shared<Label>(Rect{70, 13, nameWidth, 16});
    nameLabel->setFont(Font::boldSystem(15));
    nameLabel->setText(name);
    cell->contentView()->addSubview(nameLabel);

    auto kindLabel = std::make_shared<Label>(Rect{70 + nameWidth + 10, 13, 100, 16});
    kindLabel->setFont(kNameFont);
    kindLabel->setText(look.label);
    cell->contentView()->addSubview(kindLabel);

    auto content = std::make_shared<Label>(Rect{70, kTextTop, kTextWidth, shown});
    content->setFont(kTextFont);
    content->setNumberOfLines(0);
    if (message.expanded)
        content->setLineBreakMode(LineBreakMode::WordWrap);
    content->setText(json::text(record, "content"));
    cell->contentView()->addSubview(content);

    auto time = std::make_shared<Label>(Rect{70, kTextTop + shown + 10, kTextWidth, 17});
    time->setFont(kTextFont);
    time->setText(json::text(record, "time"));
    cell->contentView()->addSubview(time);

    auto icon = std::make_shared<ImageView>(Rect{260, 18, 47, 47});
    if (*look.icon)
        icon->setImage(Image::named(look.icon));
    cell->contentView()->addSubview(icon);

    if (json::intValue(json::member(record, "state")) == 10) {
        nameLabel->setTextColor(kMutedNameColour);
        for (const auto& label : {kindLabel, content, time})
            label->setTextColor(Color::lightGray());
    }
    return cell;
}

void myMessageViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& path) {
    if (path.row < 0 || std::size_t(path.row) >= messages_.size())
        return;
    Message& message = messages_[std::size_t(path.row)];
    const Json& record = message.record;
    const int tagid = tagOf(record);
    switch (kindOf(tagid)) {
    case Kind::Reminder:
        pushRegisteredScreen(kDetailScreen,
                             {{"buttonTag", json::text(record, "tagid")}, {"taskid", json::text(record, "relationid")}},
                             true);
        tableView.deselectRowAtIndexPath(path, true);
        break;
    case Kind::Review:
        pushRegisteredScreen(kPreviewScreen,
                             {{"taskType", std::to_string(tagid / 10)},
                              {"taskId", json::text(record, "relationid")},
                              {"userUid", json::text(record, "recipientid")},
                              {"comment", json::text(record, "content")}},
                             true);
        break;
    case Kind::Notice:
        message.expanded = !message.expanded;
        // A text that fits folded looks the same either way.
        if (message.textHeight > kFoldedHeight)
            tableView.reloadRows({path}, TableViewRowAnimation::Automatic);
        break;
    case Kind::Other:
        break;
    }
}
