#include "platform/sdk/QQApi.h"

#include "platform/core/Context.h"
#include "platform/core/Sandbox.h"
#include "platform/sdk/CallbackUrl.h"

namespace platform {

QQApi::QQApi(std::filesystem::path outboxFile) : outboxFile_(std::move(outboxFile)) {}

std::shared_ptr<QQApi> QQApi::shared() {
    auto& context = Context::current();
    return context.shared<QQApi>(
        [&context] { return std::make_shared<QQApi>(context.sandbox().caches() / kOutboxFileName); });
}

bool QQApi::registerApp(const std::string& appId, std::weak_ptr<QQDelegate> delegate) {
    if (appId.empty() || !CallbackUrl::isValidScheme(std::string(kSchemePrefix) + appId))
        return false;
    std::lock_guard lock(mutex_);
    appId_ = appId;
    delegate_ = std::move(delegate);
    return true;
}

std::string QQApi::registeredAppId() const {
    std::lock_guard lock(mutex_);
    return appId_;
}

bool QQApi::isAppInstalled() const {
    std::lock_guard lock(mutex_);
    return installed_;
}

void QQApi::setAppInstalled(bool installed) {
    std::lock_guard lock(mutex_);
    installed_ = installed;
}

QQSendResult QQApi::sendToQZone(const QQNewsMessage& message) {
    std::string appId;
    {
        std::lock_guard lock(mutex_);
        if (appId_.empty())
            return QQSendResult::NotRegistered;
        if (!installed_)
            return QQSendResult::NotInstalled;
        appId = appId_;
        outbox_.push_back(message);
    }
    outboxFile_.append({
        {"appId", appId},
        {"target", "qzone"},
        {"url", message.url},
        {"title", message.title},
        {"description", message.description},
        {"previewImageUrl", message.previewImageUrl},
    });
    return QQSendResult::Sent;
}

bool QQApi::readResponse(std::string_view url, QQResponse& response) const {
    const auto appId = registeredAppId();
    if (appId.empty())
        return false;
    const auto parsed = CallbackUrl::parse(url);
    if (!parsed || !parsed->hasScheme(std::string(kSchemePrefix) + appId))
        return false;
    const auto error = parsed->intParam("error");
    if (!error)
        return false;
    response.errorCode = *error;
    response.errorDescription = parsed->param("error_description").value_or("");
    return true;
}

bool QQApi::handleOpenURL(std::string_view url) {
    QQResponse response;
    if (!readResponse(url, response))
        return false;
    std::shared_ptr<QQDelegate> delegate;
    {
        std::lock_guard lock(mutex_);
        delegate = delegate_.lock();
    }
    if (delegate)
        delegate->addShareResponse(response);
    return true;
}

bool QQApi::handleOpenURL(std::string_view url, QQDelegate* delegate) {
    QQResponse response;
    if (!readResponse(url, response))
        return false;
    if (delegate)
        delegate->addShareResponse(response);
    return true;
}

std::vector<QQNewsMessage> QQApi::outbox() const {
    std::lock_guard lock(mutex_);
    return outbox_;
}

void QQApi::clearOutbox() {
    std::lock_guard lock(mutex_);
    outbox_.clear();
}

} // namespace platform
