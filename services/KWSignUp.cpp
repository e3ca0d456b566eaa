/*
 * Builds the sign-in address from the stored user, posts it, and turns the reply into a Result.
 * Only a reply whose "state" passes kStateRule changes the stored "myinfo" and posts the change
 * notification, and both happen before `done` is called, so a caller reading the settings inside
 * `done` already finds "signup" set to "1".
 */
#include "services/KWSignUp.h"

#include "services/KWNotificationNames.h"
#include "services/KWRequest.h"
#include "services/KWSettingsKeys.h"

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/http/FormRequest.h"

std::string KWSignUp::address() {
    const auto& settings = platform::Context::current().settings();
    using platform::FormRequest;
    return KWRequest::mainApi(kEndpoint) + "?UserID=" + FormRequest::encodeURL(settings.string(KWUserIDKey)) +
           "&UserType=" + FormRequest::encodeURL(settings.string(KWUserTypeKey)) + "&Sign=1";
}

void KWSignUp::signup(Done done) {
    auto request = KWRequest::post(address(), {});
    request->setShouldAttemptPersistentConnection(false);
    request->onFinished = [done](platform::FormRequest& finished) {
        const auto result = requestSignSuccess(finished);
        if (done)
            done(result);
    };
    request->onFailed = [done](platform::FormRequest& failed) {
        const auto result = requestSignFailed(failed);
        if (done)
            done(result);
    };
    request->startAsynchronous();
}

KWSignUp::Result KWSignUp::requestSignSuccess(platform::FormRequest& request) {
    const auto reply = KWRequest::replyObject(request);
    if (!reply)
        return Result::NotSignedIn;
    // "-1" is tested before the success rule, so an already-signed reply never reaches the store
    // below.
    if (platform::json::state(*reply) == "-1")
        return Result::AlreadySignedIn;
    if (!KWRequest::isSuccess(*reply, kStateRule))
        return Result::NotSignedIn;

    auto& context = platform::Context::current();
    auto myinfo = context.settings().value(KWMyInfoKey);
    // A missing or non-object stored value is replaced by a fresh object, so the write below still
    // succeeds and the result holds only "signup".
    if (!myinfo.is_object())
        myinfo = platform::Json::object();
    myinfo["signup"] = "1";
    context.settings().set(KWMyInfoKey, std::move(myinfo));
    // The value is written and synchronised before the notification, so observers that read
    // "myinfo" when notified find the new value.
    context.settings().synchronize();
    context.notifications().post(KWSignChangeNotification);
    return Result::SignedIn;
}

KWSignUp::Result KWSignUp::requestSignFailed(platform::FormRequest& request) {
    platform::log("sign-in failed: {}", request.error());
    return Result::NotSignedIn;
}
