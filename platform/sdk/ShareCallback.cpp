#include "platform/sdk/ShareCallback.h"

#include "platform/sdk/QQApi.h"
#include "platform/sdk/QQDelegate.h"
#include "platform/sdk/WeChatApi.h"
#include "platform/sdk/WeChatDelegate.h"

#include <fmt/format.h>

namespace platform {

std::string ShareCallback::weChat(std::string_view appId, ShareOutcome outcome) {
    int code = WeChatBaseResp::kSuccess;
    switch (outcome) {
    case ShareOutcome::Success:
        break;
    case ShareOutcome::Cancelled:
        code = WeChatBaseResp::kUserCancel;
        break;
    case ShareOutcome::Failed:
        code = WeChatBaseResp::kSentFail;
        break;
    }
    return fmt::format("{}://platformId=wechat&errCode={}&type=0", appId, code);
}

std::string ShareCallback::qq(std::string_view appId, ShareOutcome outcome) {
    int code = QQResponse::kSuccess;
    switch (outcome) {
    case ShareOutcome::Success:
        break;
    case ShareOutcome::Cancelled:
        code = QQResponse::kCancelled;
        break;
    case ShareOutcome::Failed:
        code = QQResponse::kFailed;
        break;
    }
    return fmt::format("{}{}://response_from_qq?source=qq&error={}", QQApi::kSchemePrefix, appId, code);
}

std::string ShareCallback::weChat(ShareOutcome outcome) {
    return weChat(WeChatApi::shared()->registeredAppId(), outcome);
}

std::string ShareCallback::qq(ShareOutcome outcome) {
    return qq(QQApi::shared()->registeredAppId(), outcome);
}

} // namespace platform
