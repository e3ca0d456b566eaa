#pragma once

#include "platform/core/Json.h"
#include "platform/http/FormRequestDelegate.h"
#include "services/KWRequest.h"

#include <functional>
#include <memory>

namespace platform {
class FormRequest;
}

// The re-login after a teacher's first-login set-up, one per running app: "Login" again with the stored
// account and the password from the credential store, 15 seconds, no HUD while it runs. A reply with a
// class stores the session as every login does and hands over to the tab bar; a reply still without a
// class changes nothing; a reply that cannot be read or a refusal shows an error HUD; a lost request
// nothing. The request and what is stored are the session's (KWSession). Reached through the app shell's
// relogin (KWAppDelegate).
// Thread rules: main thread only.
class KWRelogin : public platform::FormRequestDelegate, public std::enable_shared_from_this<KWRelogin> {
public:
    static constexpr double kTimeOut = 15;
    // "0" is a refusal; anything that does not read as the integer 1 fails the same way.
    static constexpr auto kStateRule = KWRequest::StateRule::AsInteger;

    static std::shared_ptr<KWRelogin> shareInstance();

    // Sends "Login"; `showTabBarView` runs once a reply with a class has been stored.
    void relogin(std::function<void()> showTabBarView);
    // Whether the latest re-login is still on its way.
    bool isRunning() const;
    // The latest re-login's request; empty before the first.
    const std::shared_ptr<platform::FormRequest>& request() const { return request_; }

    void requestFinished(platform::FormRequest& request) override;
    void requestFailed(platform::FormRequest& request) override;

private:
    std::shared_ptr<platform::FormRequest> request_;
    std::function<void()> showTabBarView_;
};
