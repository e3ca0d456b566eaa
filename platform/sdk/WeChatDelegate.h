#pragma once

#include <string>

namespace platform {

// A request the WeChat app makes of this app.
struct WeChatBaseReq {
    int type = 0;
};

// The WeChat app's answer to something this app sent it.
struct WeChatBaseResp {
    static constexpr int kSuccess = 0;
    static constexpr int kUserCancel = -2;
    static constexpr int kSentFail = -3;

    int errCode = kSuccess;
    std::string errStr;
    int type = 0; // which kind of request is answered; 0 for a sent message
};

// Receives what the WeChat app hands back through the callback address. Both operations do nothing
// unless overridden.
class WeChatDelegate {
public:
    virtual ~WeChatDelegate() = default;
    virtual void onReq(const WeChatBaseReq& /*req*/) {}
    virtual void onResp(const WeChatBaseResp& /*resp*/) {}
};

} // namespace platform
