#include "me/KWMyStudentViewController.h"

#include "platform/core/Context.h"
#include "platform/core/Settings.h"
#include "platform/http/FormRequest.h"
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

KWMyStudentViewController::KWMyStudentViewController() {
    setTitle("更多");
    KWSetTabBarItemPictures(*this, "更多绿@2x", "更多灰色@2x");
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

void KWMyStudentViewController::getResult(FormRequest& request) {
    const Json reply = KWRequest::replyObject(request).value_or(Json::object());
    const Json& count = json::member(reply, "count");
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
    const bool alerts = json::intValue(settings.value(KWAutoVibrateKey)) == 1 ||
                        json::intValue(settings.value(KWAutoOpenVoiceKey)) == 1;
    if (alerts)
        settings.set(KWNewMessageCountKey, count);
}
