#pragma once

#include "platform/sdk/JsonLineFile.h"
#include "platform/sdk/WeChatDelegate.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class WeChatScene : int {
    Session = 0,  // a chat
    Timeline = 1, // the moments
};

// A web-page message: a link with its title, description and thumbnail (a resource name or the bytes).
struct WeChatMediaMessage {
    std::string title;
    std::string description;
    std::string thumbImageName;
    std::string thumbImageData;
    std::string webpageUrl;
};

struct WeChatSendMessageReq {
    WeChatMediaMessage message;
    WeChatScene scene = WeChatScene::Session;
};

// Stand-in for the WeChat share SDK. A sent message is handed to the other app, which here means it is
// appended to an outbox that tests read, and written as a JSON line to Library/Caches/"wechat-outbox.log".
// The other app answers by opening "<app id>://platformId=wechat&errCode=N&type=N", which reaches
// handleOpenURL through the application's open-URL entry. One instance per Context.
// Thread rules: any thread; delegates are called on the calling thread, with no lock held.
class WeChatApi {
public:
    static constexpr std::string_view kConfigKey = "wechatAppId";
    static constexpr std::string_view kOutboxFileName = "wechat-outbox.log";

    explicit WeChatApi(std::filesystem::path outboxFile);
    // The instance of the current Context.
    static std::shared_ptr<WeChatApi> shared();

    // Registers the app's id, which is also the scheme of the answers it accepts. False (and nothing
    // registered) when the id cannot be a URL scheme.
    bool registerApp(const std::string& appId);
    std::string registeredAppId() const;

    bool isAppInstalled() const;
    void setAppInstalled(bool installed); // tests: the WeChat app is missing

    // Hands the message to the WeChat app. False, with nothing sent, when no app id is registered, the
    // app is not installed or the scene is unknown.
    bool sendReq(const WeChatSendMessageReq& req);

    // Takes an answer from the WeChat app: only a URL whose scheme is the registered app id and that
    // carries an "errCode"; it is read into a WeChatBaseResp, given to `delegate` (when not null) and
    // true returned. Any other URL returns false and calls nothing.
    bool handleOpenURL(std::string_view url, WeChatDelegate* delegate);

    // What the other app has received.
    std::vector<WeChatSendMessageReq> outbox() const;
    void clearOutbox();
    const std::filesystem::path& outboxFile() const { return outboxFile_.file(); }

private:
    mutable std::mutex mutex_;
    std::string appId_;
    bool installed_ = true;
    std::vector<WeChatSendMessageReq> outbox_;
    JsonLineFile outboxFile_;
};

} // namespace platform
