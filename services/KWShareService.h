#pragma once

#include "platform/core/Json.h"
#include "platform/sdk/QQDelegate.h"
#include "platform/sdk/WeChatDelegate.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The share calls: a link handed to QQ Zone, to a WeChat chat or the WeChat moments, or copied to the
// pasteboard, and the other app's answer that comes back as a callback address. The application delegate
// reaches this through shareInstance() and shows the texts; this class shows nothing.
//
// The share information is a dictionary of texts: "url", "title", "content" (at most its first
// kDescriptionLength characters are sent) and "image" (the preview picture's address, QQ Zone only).
//
// Thread rules: main thread only.
class KWShareService : public platform::QQDelegate,
                       public platform::WeChatDelegate,
                       public std::enable_shared_from_this<KWShareService> {
public:
    // The share panel's button tags.
    enum class Target : int { QQZone = 0, WeChatSession = 1, WeChatTimeline = 2, CopyLink = 3 };
    enum class Sent {
        ToQQ,     // handed to the QQ app
        ToWeChat, // handed to the WeChat app
        Copied,   // the link is on the pasteboard
        NotSent,  // an unknown target, or the other app refused it (not installed, not registered)
    };
    // What the other app said about a share, read from its callback address.
    enum class Answer {
        Refused,   // not an answer from either app: another scheme, or one the app's SDK does not take
        Succeeded, // the other app reports success
        Cancelled, // the person cancelled in the other app
        Failed,    // any other answer
    };

    static constexpr std::size_t kDescriptionLength = 50;
    static constexpr std::string_view kThumbImageName = "ICON114.png";
    // What the delegate shows.
    static constexpr const char* kCopiedText = "复制成功";
    static constexpr const char* kSharedText = "分享成功";

    // The instance of the running app.
    static std::shared_ptr<KWShareService> shareInstance();

    // `target` is the panel button's tag. The QQ SDK is registered anew with the app's QQ id (setting
    // "qqAppId") for each QQ Zone share, as its authorisation object is.
    Sent shareToThirdPlat(int target, const platform::Json& info);

    // Routes a callback address by the scheme of the app it claims to come from: "tencent..." to the QQ
    // SDK, the registered WeChat id to the WeChat SDK; each SDK refuses what is not its own answer. Any
    // other address is refused.
    Answer handleOpenURL(std::string_view url);

    // "content" whole up to kDescriptionLength characters (Unicode code points), else its first ones;
    // never cut inside a UTF-8 sequence. Empty without "content".
    static std::string description(const platform::Json& info);

    // QQDelegate: the answers only write a console line here; handleOpenURL reads the share answer.
    void addShareResponse(const platform::QQResponse& response) override;
    void addOneBlogResponse(const platform::QQResponse& response) override;
    void addTopicResponse(const platform::QQResponse& response) override;
    // WeChatDelegate
    void onReq(const platform::WeChatBaseReq& req) override;
    void onResp(const platform::WeChatBaseResp& resp) override;

private:
    Sent shareToQZone(const platform::Json& info);
    Sent shareToWeChat(int scene, const platform::Json& info);
    Sent copyLink(const platform::Json& info);

    // Set by the SDK callbacks while handleOpenURL runs (they answer inside the call).
    std::optional<Answer> answer_;
};
