#include "me/KWMyStudentViewController.h"

#include "platform/core/Context.h"
#include "platform/core/Settings.h"
#include "platform/http/FormRequest.h"
#include "platform/media/SystemSound.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "services/KWRequest.h"
#include "services/KWSession.h"
#include "services/KWSettingsKeys.h"
#include "ui/KWTabBarItemPictures.h"

using namespace platform;

std::shared_ptr<KWMyStudentViewController> KWMyStudentViewController::create() {
    auto screen = std::make_shared<KWMyStudentViewController>();
    screen->startPoll();
    return screen;
}

KWMyStudentViewController::KWMyStudentViewController()
    : KWMoreTabViewController({{"", "", ""},
                               {kMessagesRow, "icon_personal", "myMessageViewController"},
                               {"", "", ""},
                               {"设置", "icon_setting", "settingStudentViewController"},
                               {"", "", ""},
                               {"关于Pomavi", "more_image_my_about", "KWAboutViewController"}},
                              "Cell") {
    KWSetTabBarItemPictures(*this, "更多绿@2x", "更多灰色@2x");
}

void KWMyStudentViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    initView(false);
}

void KWMyStudentViewController::viewWillAppear(bool animated) {
    KWMoreTabViewController::viewWillAppear(animated);
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
    view()->setBackgroundColor(Color::white());
}

void KWMyStudentViewController::menuRowBuilt(TableViewCell& cell, int row) {
    if (row != kMessagesRowIndex)
        return;
    arr_indexPath_ = IndexPath{1, row};
    // The mark of the last reply, while a count is stored as having alerted.
    if (lbl_redPoint_ && json::intValue(Context::current().settings().value(KWNewMessageCountKey)) > 0)
        cell.contentView()->addSubview(lbl_redPoint_);
}

void KWMyStudentViewController::startPoll() {
    pollTimer_ = ScopedTimer(
        Context::current().runLoop().scheduleRepeating(kPollInterval, [weak = weakSelf<KWMyStudentViewController>()] {
            auto self = weak.lock();
            if (!self)
                return;
            if (!self->tabBarController()) {
                self->stopPoll();
                return;
            }
            self->newMessageNotice();
        }));
}

void KWMyStudentViewController::stopPoll() {
    pollTimer_.cancel();
}

void KWMyStudentViewController::newMessageNotice() {
    const std::string account = KWSession::account();
    if (account.empty())
        return;
    startRequest<KWMyStudentViewController>(
        KWRequest::post(KWRequest::mainApi("GetMsgCount"), {{"UserID", account}, {"type", "10"}, {"Sign", "1"}}));
}

void KWMyStudentViewController::requestFinished(FormRequest& request) {
    getResult(request);
}

void KWMyStudentViewController::makeRedPoint(const std::string& count) {
    // A previous mark stays in its row until the row is rebuilt.
    lbl_redPoint_ = std::make_shared<Label>(Rect{170, 13, 18, 18});
    // The picture is the label's background, under its text.
    auto picture = std::make_shared<ImageView>(Rect{0, 0, 18, 18});
    picture->setImage(Image::named(kRedPointPicture));
    lbl_redPoint_->addSubview(picture);
    lbl_redPoint_->setText(count);
    lbl_redPoint_->setTextColor(Color::white());
    lbl_redPoint_->setTextAlignment(TextAlignment::Center);
    lbl_redPoint_->setFont(Font::system(14));
}

void KWMyStudentViewController::getResult(FormRequest& request) {
    // No HUD is hidden here: the poll shows none, and the one shown now belongs to another screen.
    const Json reply = KWRequest::replyObject(request).value_or(Json::object());
    const Json& count = json::member(reply, "count");
    makeRedPoint(json::text(count));
    // Rebuilt before a larger count is stored below: the mark shows from the reply after the one that alerted.
    if (arr_indexPath_ && tableList())
        tableList()->reloadRows({*arr_indexPath_}, TableViewRowAnimation::None);

    const int waiting = json::intValue(count);
    if (waiting <= 0) {
        tabBarItem()->setBadgeValue("");
        return;
    }
    tabBarItem()->setBadgeValue(json::text(count));

    // The stored count is the one that last alerted: only a larger one alerts, and is stored, again.
    auto& settings = Context::current().settings();
    const int stored = json::intValue(settings.value(KWNewMessageCountKey));
    if (stored != 0 && waiting <= stored)
        return;
    if (json::intValue(settings.value(KWAutoVibrateKey)) == 1) {
        SystemSound::play(SystemSound::kVibrate);
        settings.set(KWNewMessageCountKey, count);
    }
    if (json::intValue(settings.value(KWAutoOpenVoiceKey)) == 1) {
        SystemSound::play(kNewMessageSound);
        settings.set(KWNewMessageCountKey, count);
    }
}
