#pragma once

#include <string>

namespace platform {

// The QQ app's answer to a share.
struct QQResponse {
    static constexpr int kSuccess = 0;
    static constexpr int kFailed = -1;
    static constexpr int kCancelled = -4;

    int errorCode = kSuccess;
    std::string errorDescription;

    bool succeeded() const { return errorCode == kSuccess; }
    bool cancelled() const { return errorCode == kCancelled; }
};

// Receives the QQ app's answers. A share to QQ Zone answers through addShareResponse; the others belong
// to kinds of post this app does not make. All do nothing unless overridden.
class QQDelegate {
public:
    virtual ~QQDelegate() = default;
    virtual void addShareResponse(const QQResponse& /*response*/) {}
    virtual void addOneBlogResponse(const QQResponse& /*response*/) {}
    virtual void addTopicResponse(const QQResponse& /*response*/) {}
};

} // namespace platform
