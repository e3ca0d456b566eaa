#include "circle/myNotificationView.h"

#include "circle/noticeDetailViewController.h"
#include "platform/core/Log.h"
#include "platform/http/FormRequest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "services/KWSession.h"
#include "ui/HUDHelper.h"
#include "ui/NoticeDeletion.h"
#include "ui/pomavHomeCell.h"

using namespace platform;

namespace {

constexpr const char* kNoContentCell = "noContentCell";
constexpr Size kNoContentSize{150, 178};
constexpr double kNoContentX = 85;
constexpr const char* kDeletedId = "id";

} // namespace

myNotificationView::myNotificationView() {
    setTitle(kTitle);
}

void myNotificationView::viewDidLoad() {
    NoticeDayListViewController::viewDidLoad();
    // As large as the view, whatever size the navigation controller gives it.
    tableList()->setBackgroundColor(Color::white());
    tableList()->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
}

void myNotificationView::viewWillAppear(bool animated) {
    NoticeDayListViewController::viewWillAppear(animated);
    initData();
}

KWRequest::Fields myNotificationView::pageFields(const std::string& time) const {
    return {{"UserID", KWSession::account()}, {"time", time}, {"Sign", "1"}};
}

Rect myNotificationView::tableFrame() {
    return view()->bounds();
}

std::shared_ptr<TableViewCell> myNotificationView::recordCell(TableView& tableView, const Json& record,
                                                              const IndexPath& path) {
    auto cell = pomavHomeCell::cellWithTableView(tableView);
    cell->initView(record);
    cell->lbl_day()->setHidden(path.row != 0);
    cell->lbl_month()->setHidden(path.row != 0);
    cell->btn_del()->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<myNotificationView>(), path](Control&) {
        if (auto self = weak.lock())
            self->delAction(path);
    });
    return cell;
}

double myNotificationView::recordHeight(const Json&) {
    return pomavHomeCell::kRowHeight;
}

std::shared_ptr<TableViewCell> myNotificationView::emptyCell(TableView& tableView, double height) {
    auto cell = tableView.dequeueReusableCell(kNoContentCell);
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kNoContentCell);
    cell->setSelectionStyle(CellSelectionStyle::None);
    cell->contentView()->removeAllSubviews();
    auto picture = std::make_shared<ImageView>(
        Rect{kNoContentX, (height - kNoContentSize.height) / 2, kNoContentSize.width, kNoContentSize.height});
    picture->setImage(Image::named(kNoContentPicture));
    cell->contentView()->addSubview(picture);
    return cell;
}

void myNotificationView::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& path) {
    tableView.deselectRowAtIndexPath(path, true);
    const Json* notice = testInfoArray().at(path);
    auto nav = navigationController();
    if (!notice || !nav)
        return;
    auto detail = std::make_shared<noticeDetailViewController>();
    detail->setHidesBottomBarWhenPushed(true);
    detail->setNoticeId(json::text(*notice, "id"));
    nav->pushViewController(detail, true);
}

// --- deleting ---

void myNotificationView::delAction(const IndexPath& path) {
    const Json* notice = testInfoArray().at(path);
    if (!notice)
        return;
    indexPathDel_ = path;
    idDel_ = json::text(*notice, "id");
    NoticeDeletion::ask(weakSelf<myNotificationView>());
}

void myNotificationView::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
    if (NoticeDeletion::confirmed(alert, index))
        sendDelete();
}

void myNotificationView::sendDelete() {
    showHUD(kDeletingText);
    auto request = KWRequest::post(KWRequest::mainApi(kDeleteEndpoint),
                                   {{"UserID", KWSession::account()}, {"ID", idDel_}, {"Sign", "1"}}, kDeleteTag);
    request->setUserInfo({{kDeletedId, idDel_}});
    startRequest<myNotificationView>(request);
}

void myNotificationView::ownRequestFinished(FormRequest& request) {
    if (request.tag() != kDeleteTag)
        return;
    // Whatever the answer, the waiting HUD goes.
    removeHUD();
    const auto reply = KWRequest::replyObject(request);
    if (!reply || !KWRequest::isSuccess(*reply, kStateRule)) {
        log("{}: not deleted", kDeleteEndpoint);
        return;
    }
    showDeleted();
    // The notice where it was asked for, else wherever a reload has put it since.
    const std::string id = json::text(request.userInfo(), kDeletedId);
    std::optional<IndexPath> at;
    if (indexPathDel_) {
        const Json* there = testInfoArray().at(*indexPathDel_);
        if (there && json::text(*there, "id") == id)
            at = indexPathDel_;
    }
    if (!at)
        at = testInfoArray().find(id);
    if (at)
        sections().remove(*at);
    tableList()->reloadData();
}

void myNotificationView::ownRequestFailed(FormRequest& request) {
    if (request.tag() == kDeleteTag)
        showNetworkError();
}

void myNotificationView::showDeleted() {
    HUDHelper::showText(kDeletedText, kResultHUDSeconds, view());
}
