/*
 * Logs the stored account in again and, once a reply reports a class, stores the session and runs
 * the callback that shows the tab bar. The one shared instance keeps only the latest request and
 * callback, and each new relogin replaces both.
 */
#include "app/KWRelogin.h"

#include "platform/core/Context.h"
#include "platform/http/FormRequest.h"
#include "services/KWFailureTexts.h"
#include "services/KWRequest.h"
#include "services/KWSession.h"
#include "ui/HUDHelper.h"

using namespace platform;

std::shared_ptr<KWRelogin> KWRelogin::shareInstance() {
    return Context::current().shared<KWRelogin>();
}

void KWRelogin::relogin(std::function<void()> showTabBarView) {
    showTabBarView_ = std::move(showTabBarView);
    // Credentials come from the session store, with kTimeOut as the time-out, and the delegate is
    // held weakly.
    request_ = KWSession::loginRequest(KWSession::account(), KWSession::password(), kTimeOut);
    request_->setDelegate(weak_from_this());
    request_->startAsynchronous();
}

bool KWRelogin::isRunning() const {
    return request_ && !request_->isComplete() && !request_->isCancelled();
}

void KWRelogin::requestFinished(FormRequest& request) {
    // Replies whose tag is not the login tag are ignored.
    if (request.tag() != KWSession::kLoginTag)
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
    if (!KWSession::hasClass(*reply))
        return;
    if (!KWSession::storeSession(*reply)) {
        HUDHelper::showError(KWFailureTexts::kSave);
        return;
    }
    if (auto show = showTabBarView_)
        show();
}

void KWRelogin::requestFailed(FormRequest&) {}
