/*
 * Keeps the signed-in session in the stored settings and the credential store, and builds the
 * login request. A successful login calls storeAccount first and storeSession once the tab bar is
 * reached; loadUser then fills the shared user record from what was stored. storeClasses rewrites
 * the class list in both stored copies of "myinfo", and logOut drops the login reply before
 * handing control to the app shell.
 */
#include "services/KWSession.h"

#include "platform/core/Context.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/http/FormRequest.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "services/KWRequest.h"
#include "services/KWSessionShell.h"
#include "services/KWSettingsKeys.h"
#include "services/KWUserInfomation.h"

using namespace platform;

std::string KWSession::account() {
    return Context::current().settings().string(KWUserIDKey);
}

std::string KWSession::password() {
    // A missing credential reads as an empty password.
    return Context::current().credentials().get(KWPasswordItem).value_or("");
}

std::shared_ptr<FormRequest> KWSession::loginRequest(const std::string& account, const std::string& password,
                                                     double timeOut) {
    // The push token is only ever written to the console, never sent.
    log("DviceToken: {}", Context::current().settings().string(KWDeviceTokenKey));
    auto request =
        KWRequest::post(KWRequest::mainApi("Login"),
                        {{"UserID", account}, {"PWD", password}, {"From", "IOS"}, {"Sign", "1"}}, kLoginTag, timeOut);
    // Each login opens a new connection instead of reusing a kept-alive one.
    request->setShouldAttemptPersistentConnection(false);
    return request;
}

bool KWSession::hasClass(const Json& reply) {
    // Any non-empty "gradeclass" text counts, whatever it holds.
    return !json::text(json::object(reply, "myinfo"), "gradeclass").empty();
}

bool KWSession::storeAccount(const std::string& account, const std::string& password) {
    auto& context = Context::current();
    context.settings().set(KWUserIDKey, account);
    // The account is written even when the password store refuses; the result reflects only the
    // password.
    return context.credentials().set(KWPasswordItem, password);
}

bool KWSession::storeSession(const Json& reply) {
    auto& settings = Context::current().settings();
    const Json& myinfo = json::object(reply, "myinfo");
    // "usertype" is stored as the reply's JSON value as it is, without conversion to text.
    settings.set(KWUserTypeKey, json::member(myinfo, "usertype"));
    if (auto analytics = Analytics::shared())
        analytics->event("dlyh");
    settings.set(KWMyInfoKey, myinfo);
    settings.set(KWUserDicKey, reply);
    // Each such login overwrites the user's earlier choices: three are switched on and four,
    // including the unread count, are reset to "0".
    for (const char* key : {KWAutoNoticeNewMessageKey, KWAutoOpenVoiceKey, KWAutoVibrateKey})
        settings.set(key, "1");
    for (const char* key : {KWAutoloadPictureKey, KWAutoloadAudioKey, KWAutoloadVideoKey, KWNewMessageCountKey})
        settings.set(key, "0");
    if (settings.synchronize())
        return true;
    log("login: the session could not be saved");
    return false;
}

Json KWSession::storeClasses(const Json& myclass, const std::string& codes) {
    auto& settings = Context::current().settings();
    // A stored value that is not an object is replaced by an empty one, which then holds only
    // "gradeclass".
    Json myinfo = settings.value(KWMyInfoKey);
    if (!myinfo.is_object())
        myinfo = Json::object();
    myinfo["gradeclass"] = codes;
    settings.set(KWMyInfoKey, std::move(myinfo));

    Json dic = settings.value(KWUserDicKey);
    if (!dic.is_object())
        dic = Json::object();
    dic["myclass"] = myclass;
    // A "UserDic" without an object under "myinfo" gets an empty one, so the class codes are
    // always written into it.
    if (!dic["myinfo"].is_object())
        dic["myinfo"] = Json::object();
    dic["myinfo"]["gradeclass"] = codes;
    settings.set(KWUserDicKey, dic);
    settings.synchronize();
    // The shared record takes the same object that was just stored, so the in-memory record and
    // the stored copy match.
    KWUserInfomation::shareInstance()->set_dic(dic);
    return dic;
}

std::shared_ptr<KWUserInfomation> KWSession::loadUser() {
    auto user = KWUserInfomation::shareInstance();
    user->loadFromSettings();
    return user;
}

void KWSession::logOut() {
    auto& settings = Context::current().settings();
    // Only the login reply is removed; the account, password and other settings stay for the next
    // login screen.
    settings.remove(KWUserDicKey);
    settings.synchronize();
    // When the application delegate is not a KWSessionShell, the stored login is already gone but
    // the screens stay, and only a log line records it.
    if (auto shell = Application::shared().delegateAs<KWSessionShell>())
        shell->didLogOut();
    else
        log("log-out: no app shell to show the login screen");
}
