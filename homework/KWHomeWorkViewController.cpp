#include "homework/KWHomeWorkViewController.h"

#include "homework/KWHomeWorkTaskCell.h"
#include "platform/core/Context.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "services/KWNotificationNames.h"
#include "services/KWUserInfomation.h"
#include "ui/KWTabBarItemPictures.h"
#include "ui/NRStorageDataTool.h"
#include "ui/PdMenu.h"
#include "ui/PdMenuItem.h"

#include <utility>

using namespace platform;

namespace {

constexpr const char* kCancelTitle = "取消";
constexpr const char* kConfirmTitle = "确定";
constexpr const char* kNewestFile = "eleWork.plist";
constexpr double kMenuPointsAtY = 44;
const Color kHeaderLineColor = Color::lightGray();

struct MenuEntry {
    const char* title;
    const char* picture;
    const char* pressed;
};
constexpr MenuEntry kMenu[] = {
    {"录音作业", "homework_audio_menu_normal", "homework_audio_menu_pressed"},
    {"图像作业", "homework_photo_menu_normal", "homework_photo_menu_pressed"},
    {"录像作业", "homework_video_menu_normal", "homework_video_menu_pressed"},
};

} // namespace

KWHomeWorkViewController::KWHomeWorkViewController()
    : KWHomeWorkListViewController(Style{kFailureText, "无内容", "作业明细", 60, true}) {
    setTitle("电子作业");
    KWSetTabBarItemPictures(*this, "电子作业绿@2x", "电子作业灰色@2x");
}

Rect KWHomeWorkViewController::initialTableFrame() {
    const Rect bounds = view()->bounds();
    return {0, kBannerHeight, bounds.width(), bounds.height()};
}

void KWHomeWorkViewController::setupOwnViews() {
    auto line = std::make_shared<View>(Rect{0, 0, view()->bounds().width(), 0.5});
    line->setBackgroundColor(kHeaderLineColor);
    taskTableView()->setTableHeaderView(line);
    taskTableView()->setSeparatorStyle(CellSeparatorStyle::None);

    menuButton_ = std::make_shared<Button>(ButtonType::Custom, Rect{6, 0, 69, 29});
    menuButton_->setImage(Image::named(kMenuButtonPicture));
    menuButton_->setImage(Image::named("homework_button_new_pressed"), ControlState::Highlighted);
    menuButton_->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<KWHomeWorkViewController>()](Control&) {
        if (auto self = weak.lock())
            self->exitAction();
    });
    navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(menuButton_));

    auto& center = Context::current().notifications();
    auto weak = weakSelf<KWHomeWorkViewController>();
    observations_.push_back(center.observe(KWButtonFabuNotification, [weak](const Notification&) {
        if (auto self = weak.lock())
            self->receiveNotification();
    }));
    observations_.push_back(center.observe(KWPomavNotification, [weak](const Notification&) {
        if (auto self = weak.lock())
            self->myDel();
    }));
}

void KWHomeWorkViewController::receiveNotification() {
    headerRereshing();
}

void KWHomeWorkViewController::myDel() {
    headerRereshing();
}

std::string KWHomeWorkViewController::gradeClass() {
    classes_ = KWClassCode::classesOf(json::member(userInfomation()->_dic(), "myclass"));
    return classes_.joinedCodes();
}

Json KWHomeWorkViewController::detailProperties() const {
    return {{"GraClass", classes_.names}, {"dic", classes_.nameOfCode}};
}

std::shared_ptr<TableViewCell> KWHomeWorkViewController::cellForRecord(TableView& tableView, const Json& record) {
    if (!dataArray().empty()) {
        std::string newest = json::text(dataArray().front(), "time");
        if (newest != notedNewest_ && NRStorageDataTool::storageDataWithDict({{"time", newest}}, kNewestFile))
            notedNewest_ = std::move(newest);
    }
    auto cell = KWHomeWorkTaskCell::cellWithTableView(tableView);
    cell->setSelectionStyle(CellSelectionStyle::Default);
    // Only the publisher may delete a homework; a record that names no publisher is nobody's to delete.
    const std::string publisher = json::text(record, "userid");
    const bool deletable =
        !publisher.empty() && publisher == userInfomation()->_userId() && !json::text(record, "id").empty();
    cell->setTask(record, view()->bounds().width(), deletable,
                  [weak = weakSelf<KWHomeWorkViewController>()](const std::string& id) {
                      if (auto self = weak.lock())
                          self->didDeleButton(id);
                  });
    return cell;
}

// --- new homework ---

void KWHomeWorkViewController::exitAction() {
    auto window = this->window();
    if (!window)
        return;
    std::vector<std::shared_ptr<PdMenuItem>> items;
    auto self = std::static_pointer_cast<KWHomeWorkViewController>(shared_from_this());
    for (const auto& entry : kMenu) {
        auto item = PdMenuItem::menuItem(entry.title, Image::named(entry.picture), self,
                                         &KWHomeWorkViewController::enterTaskClass);
        item->setHighlightImage(Image::named(entry.pressed));
        items.push_back(item);
    }
    Rect rect = menuButton_->frame();
    rect.origin.y = kMenuPointsAtY;
    PdMenu::showMenuInView(window, rect, std::move(items));
}

std::string KWHomeWorkViewController::kindOfTitle(const std::string& title) {
    if (title == kMenu[0].title)
        return "22";
    if (title == kMenu[1].title)
        return "21";
    return "23";
}

void KWHomeWorkViewController::enterTaskClass(PdMenuItem& item) {
    pushScreen(kPublishClass, {{"taskOrMessage", "作业"}, {"buttonTag", kindOfTitle(item.title())}});
}

// --- deleting ---

void KWHomeWorkViewController::didDeleButton(const std::string& id) {
    auto alert =
        std::make_shared<AlertView>("提示", kDeleteQuestion, weakSelf<KWHomeWorkViewController>(),
                                    std::optional<std::string>(kCancelTitle), std::vector<std::string>{kConfirmTitle});
    alert->setTag(json::intValue(Json(id)));
    deleteAlert_ = alert;
    deleteId_ = id;
    alert->show();
}

void KWHomeWorkViewController::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
    auto asked = deleteAlert_.lock();
    if (asked.get() != &alert)
        return;
    deleteAlert_.reset();
    const std::string id = std::exchange(deleteId_, {});
    if (index == 1)
        deleteTask(id);
}

void KWHomeWorkViewController::deleteTask(const std::string& id) {
    showHUD(kDeleting);
    auto request = KWRequest::post(KWRequest::mainApi(kDeleteEndpoint),
                                   {{"UserID", userInfomation()->_userId()}, {"ID", id}, {"Sign", "1"}}, kDeleteTag,
                                   KWRequest::kListTimeOut);
    startRequest<KWHomeWorkViewController>(
        request,
        [id](KWHomeWorkViewController& self, FormRequest& done) {
            self.removeHUD();
            const auto reply = KWRequest::replyObject(done);
            if (!reply || !KWRequest::isSuccess(*reply, kStateRule)) {
                self.showErrorHUD(kDeleteFailed);
                return;
            }
            self.showErrorHUD(kDeleted);
            self.removeTasks(id);
        },
        [](KWHomeWorkViewController& self, FormRequest&) {
            self.removeHUD();
            self.showErrorHUD(kFailureText);
            self.endRefreshingAndReload();
        });
}
