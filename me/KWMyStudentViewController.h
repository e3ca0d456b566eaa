#pragma once

#include "platform/core/RunLoop.h"
#include "platform/http/FormRequestDelegate.h"
#include "ui/UIViewControllerExtend.h"

#include <memory>

// The student's "more" tab: tab 3 of the student's main tab bar, titled "更多". From the moment it is made
// it asks "GetMsgCount" every 600 seconds how many messages wait, and shows the number as its tab's badge.
//
// The poll belongs to the tab: it stops when the screen goes, and a tick that finds the screen no longer in
// a tab bar (its tab was detached at a new login) stops it too, so two logins never poll twice.
// Thread rules: main thread only.
class KWMyStudentViewController : public UIViewControllerExtend, public platform::FormRequestDelegate {
public:
    static constexpr double kPollInterval = 600;

    // Makes the screen and starts its poll (the tab builder's way to make it).
    static std::shared_ptr<KWMyStudentViewController> create();
    KWMyStudentViewController();

    // One poll: "GetMsgCount" with the stored account; nothing without one.
    void newMessageNotice();
    // The poll's reply.
    void getResult(platform::FormRequest& request);

    bool isPolling() const { return pollTimer_.isValid(); }
    void stopPoll();

    void requestFinished(platform::FormRequest& request) override;

private:
    void startPoll();
    // Cancelled with the screen.
    platform::ScopedTimer pollTimer_;
};
