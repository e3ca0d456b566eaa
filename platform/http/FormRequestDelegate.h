#pragma once

namespace platform {

class FormRequest;

// What a screen implements to hear from its requests. Both operations do nothing by default, so a screen
// that routes a request to its own handlers (FormRequest::onFinished / onFailed) overrides neither.
// A request holds its delegate weakly: a reply never reaches a delegate that is gone.
class FormRequestDelegate {
public:
    virtual ~FormRequestDelegate() = default;
    // Every HTTP answer, whatever its status code.
    virtual void requestFinished(FormRequest& /*request*/) {}
    // A transport failure: no connection, a time-out, a dropped connection. request.error() says which.
    virtual void requestFailed(FormRequest& /*request*/) {}
};

} // namespace platform
