#include "app/KWRelogin.h"

#include "platform/core/Context.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/http/FormRequest.h"
#include "platform/sdk/Analytics.h"
#include "services/KWRequest.h"
#include "ui/HUDHelper.h"

using namespace platform;

std::shared_ptr<KWRelogin> KWRelogin::shareInstance() {
    return Context::current().shared<KWRelogin>();
}

void KWRelogin::relogin(std::function<void()> showTabBarView) {
    auto& context = Context::current();
    // The push token is only ever written to the console, never sent.
    log("DviceToken: {}", context.settings().string("DviceToken"));
    const std::string account = context.settings().string("userID");
    const std::string password = context.credentials().get(kPasswordItem).value_or("");

    showTabBarView_ = std::move(showTabBarView);
    request_ = KWRequest::post(KWRequest::mainApi("Login"),
                               {{"UserID", account}, {"PWD", password}, {"From", "IOS"}, {"Sign", "1"}}, kRequestTag,
                               kTimeOut);
    request_->setShouldAttemptPersistentConnection(false);
    request_->setDelegate(weak_from_this());
    request_->startAsynchronous();
}

bool KWRelogin::isRunning() const {
    return request_ && !request_->isComplete() && !request_->isCancelled();
}

void KWRelogin::requestFinished(FormRequest& request) {
    if (request.tag() != kRequestTag)
        return;
    auto reply = KWRequest::replyObject(request);
    if (!reply) {
        HUDHelper::showError("服务器异常");
        return;
    }
    if (!KWRequest::isSuccess(*reply, kStateRule)) {
        HUDHelper::showError("登录失败");
        return;
    }
    // Still without a class: the set-up screen stays.
    if (json::text(json::object(*reply, "myinfo"), "gradeclass").empty())
        return;
    storeSession(*reply);
    if (auto show = showTabBarView_)
        show();
}

void KWRelogin::requestFailed(FormRequest&) {}

void KWRelogin::storeSession(const Json& reply) {
    auto& settings = Context::current().settings();
    const Json& myinfo = json::object(reply, "myinfo");
    settings.set("userType", json::member(myinfo, "usertype"));
    if (auto analytics = Analytics::shared())
        analytics->event("dlyh");
    settings.set("myinfo", myinfo);
    settings.set("UserDic", reply);
    for (const char* key : {"isAutoNoticeNewMessage", "isAutoOpenVoice", "isAutoVibrate"})
        settings.set(key, "1");
    for (const char* key : {"isAutoloadPicture", "isAutoloadAudio", "isAutoloadVideo", "newMessageCount"})
        settings.set(key, "0");
    settings.synchronize();
}
