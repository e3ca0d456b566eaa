#pragma once

#include "platform/sdk/JsonLineFile.h"
#include "platform/sdk/QQDelegate.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A news link for QQ Zone.
struct QQNewsMessage {
    std::string url;
    std::string title;
    std::string description;
    std::string previewImageUrl;
};

enum class QQSendResult {
    Sent,
    NotRegistered,
    NotInstalled,
};

// Stand-in for the QQ share SDK. registerApp plays the authorisation object: it registers the app's QQ
// id (answers come back on the scheme "tencent<app id>") and the delegate that receives them. A share is
// handed to the other app, which here means it is appended to an outbox that tests read, and written as
// a JSON line to Library/Caches/"qq-outbox.log". The QQ app answers by opening
// "tencent<app id>://response_from_qq?source=qq&error=N". One instance per Context.
// Thread rules: any thread; delegates are called on the calling thread, with no lock held.
class QQApi {
public:
    static constexpr std::string_view kConfigKey = "qqAppId";
    static constexpr std::string_view kSchemePrefix = "tencent";
    static constexpr std::string_view kOutboxFileName = "qq-outbox.log";

    explicit QQApi(std::filesystem::path outboxFile);
    // The instance of the current Context.
    static std::shared_ptr<QQApi> shared();

    // False (and nothing changed) when "tencent<app id>" cannot be a URL scheme. The delegate is held weakly.
    bool registerApp(const std::string& appId, std::weak_ptr<QQDelegate> delegate);
    std::string registeredAppId() const;

    bool isAppInstalled() const;
    void setAppInstalled(bool installed); // tests: the QQ app is missing

    QQSendResult sendToQZone(const QQNewsMessage& message);

    // Takes an answer from the QQ app: only a URL whose scheme is "tencent<registered app id>" and that
    // carries an integer "error". The answer goes to addShareResponse of `delegate`, or of the registered
    // delegate when none is given and it is still alive; true is returned. Any other URL returns false
    // and calls nothing.
    bool handleOpenURL(std::string_view url);
    bool handleOpenURL(std::string_view url, QQDelegate* delegate);

    // What the other app has received.
    std::vector<QQNewsMessage> outbox() const;
    void clearOutbox();
    const std::filesystem::path& outboxFile() const { return outboxFile_.file(); }

private:
    bool readResponse(std::string_view url, QQResponse& response) const;

    mutable std::mutex mutex_;
    std::string appId_;
    std::weak_ptr<QQDelegate> delegate_;
    bool installed_ = true;
    std::vector<QQNewsMessage> outbox_;
    JsonLineFile outboxFile_;
};

} // namespace platform
