#include "platform/sdk/WeChatApi.h"

#include "platform/core/Context.h"
#include "platform/core/Crypto.h"
#include "platform/core/Sandbox.h"
#include "platform/sdk/CallbackUrl.h"

namespace platform {

WeChatApi::WeChatApi(std::filesystem::path outboxFile) : outboxFile_(std::move(outboxFile)) {}

std::shared_ptr<WeChatApi> WeChatApi::shared() {
    auto& context = Context::current();
    return context.shared<WeChatApi>(
        [&context] { return std::make_shared<WeChatApi>(context.sandbox().caches() / kOutboxFileName); });
}

bool WeChatApi::registerApp(const std::string& appId) {
    if (!CallbackUrl::isValidScheme(appId))
        return false;
    std::lock_guard lock(mutex_);
    appId_ = appId;
    return true;
}

std::string WeChatApi::registeredAppId() const {
    std::lock_guard lock(mutex_);
    return appId_;
}

bool WeChatApi::isAppInstalled() const {
    std::lock_guard lock(mutex_);
    return installed_;
}

void WeChatApi::setAppInstalled(bool installed) {
    std::lock_guard lock(mutex_);
    installed_ = installed;
}

bool WeChatApi::sendReq(const WeChatSendMessageReq& req) {
    if (req.scene != WeChatScene::Session && req.scene != WeChatScene::Timeline)
        return false;
    std::string appId;
    {
        std::lock_guard lock(mutex_);
        if (appId_.empty() || !installed_)
            return false;
        appId = appId_;
        outbox_.push_back(req);
    }
    const auto& m = req.message;
    Json line = {
        {"appId", appId},
        {"scene", static_cast<int>(req.scene)},
        {"title", m.title},
        {"description", m.description},
        {"thumbImage", m.thumbImageName},
        {"webpageUrl", m.webpageUrl},
    };
    if (!m.thumbImageData.empty())
        line["thumbData"] = crypto::base64Encode(m.thumbImageData);
    outboxFile_.append(line);
    return true;
}

bool WeChatApi::handleOpenURL(std::string_view url, WeChatDelegate* delegate) {
    const auto appId = registeredAppId();
    if (appId.empty())
        return false;
    const auto parsed = CallbackUrl::parse(url);
    if (!parsed || !parsed->hasScheme(appId))
        return false;
    const auto errCode = parsed->intParam("errCode");
    if (!errCode)
        return false;
    WeChatBaseResp resp;
    resp.errCode = *errCode;
    resp.errStr = parsed->param("errStr").value_or("");
    resp.type = parsed->intParam("type").value_or(0);
    if (delegate)
        delegate->onResp(resp);
    return true;
}

std::vector<WeChatSendMessageReq> WeChatApi::outbox() const {
    std::lock_guard lock(mutex_);
    return outbox_;
}

void WeChatApi::clearOutbox() {
    std::lock_guard lock(mutex_);
    outbox_.clear();
}

} // namespace platform
