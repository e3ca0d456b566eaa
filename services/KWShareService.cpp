/*
 * Sends a share to QQ's zone, to WeChat or to the pasteboard and reports which route took it. It
 * also receives the callback addresses those apps open. During handleOpenURL the SDKs call back
 * into the response methods below, which leave their verdict in answer_. handleOpenURL clears
 * answer_ before and after each call, so a verdict never carries over to the next callback. The
 * instance is shared per context.
 */
#include "services/KWShareService.h"

#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/sdk/CallbackUrl.h"
#include "platform/sdk/Pasteboard.h"
#include "platform/sdk/QQApi.h"
#include "platform/sdk/WeChatApi.h"

namespace {

bool isContinuationByte(char c) {
    // UTF-8 continuation bytes have the form 10xxxxxx; every other byte starts a character.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The scheme of an address ("" when it has none), in lower case.
std::string schemeOf(std::string_view url) {
    // The scheme is everything before the first colon, and it counts only when it is a valid
    // scheme.
    const auto colon = url.find(':');
    if (colon == std::string_view::npos)
        return {};
    const auto scheme = url.substr(0, colon);
    if (!platform::CallbackUrl::isValidScheme(scheme))
        return {};
    return platform::CallbackUrl::toLower(scheme);
}

} // namespace

std::shared_ptr<KWShareService> KWShareService::shareInstance() {
    return platform::Context::current().shared<KWShareService>();
}

KWShareService::Sent KWShareService::shareToThirdPlat(int target, const platform::Json& info) {
    switch (target) {
    case static_cast<int>(Target::QQZone):
        return shareToQZone(info);
    case static_cast<int>(Target::WeChatSession):
    case static_cast<int>(Target::WeChatTimeline):
        // The WeChat scene is the target's value less one, so each WeChat Target value must stay
        // exactly one above the matching WeChatScene value.
        return shareToWeChat(target - 1, info);
    case static_cast<int>(Target::CopyLink):
        return copyLink(info);
    default:
        platform::log("share: unknown target {}", target);
        return Sent::NotSent;
    }
}

KWShareService::Sent KWShareService::shareToQZone(const platform::Json& info) {
    auto qq = platform::QQApi::shared();
    const auto appId = platform::Context::current().config().string(platform::QQApi::kConfigKey);
    // Registration happens again on every share, with this object as a weak delegate for QQ's
    // answers.
    if (!qq->registerApp(appId, weak_from_this())) {
        platform::log("share: the QQ app id is not usable");
        return Sent::NotSent;
    }
    platform::QQNewsMessage message{
        platform::json::text(info, "url"),
        platform::json::text(info, "title"),
        description(info),
        platform::json::text(info, "image"),
    };
    const auto result = qq->sendToQZone(message);
    if (result != platform::QQSendResult::Sent) {
        // Every refusal other than NotInstalled is logged as "not registered".
        platform::log("share: QQ did not take the share ({})",
                      result == platform::QQSendResult::NotInstalled ? "not installed" : "not registered");
        return Sent::NotSent;
    }
    return Sent::ToQQ;
}

KWShareService::Sent KWShareService::shareToWeChat(int scene, const platform::Json& info) {
    platform::WeChatSendMessageReq req;
    req.message.title = platform::json::text(info, "title");
    req.message.description = description(info);
    // The thumbnail is always the bundled image name; the "image" field of `info` is used only for
    // QQ.
    req.message.thumbImageName = std::string(kThumbImageName);
    req.message.webpageUrl = platform::json::text(info, "url");
    req.scene = static_cast<platform::WeChatScene>(scene);
    if (!platform::WeChatApi::shared()->sendReq(req)) {
        platform::log("share: WeChat did not take the share");
        return Sent::NotSent;
    }
    return Sent::ToWeChat;
}

KWShareService::Sent KWShareService::copyLink(const platform::Json& info) {
    // The address is copied even when it is empty, and the result is still Copied.
    platform::Pasteboard::general()->setString(platform::json::text(info, "url"));
    return Sent::Copied;
}

KWShareService::Answer KWShareService::handleOpenURL(std::string_view url) {
    const auto scheme = schemeOf(url);
    // An address without a usable scheme is refused before either SDK sees it.
    if (scheme.empty())
        return Answer::Refused;
    // Keep this alive while an SDK calls back into it.
    auto self = shared_from_this();
    // Clearing first prevents a verdict left from an earlier callback from being reported for this
    // one.
    answer_.reset();
    bool taken = false;
    if (scheme.starts_with(platform::QQApi::kSchemePrefix)) {
        taken = platform::QQApi::shared()->handleOpenURL(url, this);
    } else {
        auto weChat = platform::WeChatApi::shared();
        const auto appId = platform::CallbackUrl::toLower(weChat->registeredAppId());
        // WeChat gets the address only when its scheme equals the registered app id, compared in
        // lower case; an empty id refuses it.
        taken = !appId.empty() && scheme == appId && weChat->handleOpenURL(url, this);
    }
    // A callback that an SDK took without sending any response counts as Failed.
    const auto answer = answer_.value_or(Answer::Failed);
    answer_.reset();
    // A callback that no SDK took is Refused, even if a verdict was recorded.
    if (!taken) {
        platform::log("callback address refused");
        return Answer::Refused;
    }
    return answer;
}

std::string KWShareService::description(const platform::Json& info) {
    const std::string content = platform::json::text(info, "content");
    std::size_t characters = 0;
    // Characters are counted by their lead bytes, so the cut falls before a lead byte and never
    // splits a character. Were the limit 2, "aéz" would be cut at byte 3, giving "aé".
    for (std::size_t i = 0; i < content.size(); ++i) {
        if (isContinuationByte(content[i]))
            continue;
        if (characters == kDescriptionLength)
            return content.substr(0, i);
        ++characters;
    }
    return content;
}

void KWShareService::addShareResponse(const platform::QQResponse& response) {
    platform::log("QQ share response {}", response.errorCode);
    answer_ = response.succeeded() ? Answer::Succeeded : response.cancelled() ? Answer::Cancelled : Answer::Failed;
}

void KWShareService::addOneBlogResponse(const platform::QQResponse& response) {
    // Blog and topic responses are only logged and leave answer_ unset, so their callbacks end as
    // Failed.
    platform::log("QQ blog response {}", response.errorCode);
}

void KWShareService::addTopicResponse(const platform::QQResponse& response) {
    platform::log("QQ topic response {}", response.errorCode);
}

void KWShareService::onReq(const platform::WeChatBaseReq& /*req*/) {
    platform::log("onreq");
}

void KWShareService::onResp(const platform::WeChatBaseResp& resp) {
    platform::log("onresp");
    // Any error code other than success or user cancel counts as Failed.
    answer_ = resp.errCode == platform::WeChatBaseResp::kSuccess      ? Answer::Succeeded
              : resp.errCode == platform::WeChatBaseResp::kUserCancel ? Answer::Cancelled
                                                                      : Answer::Failed;
}
