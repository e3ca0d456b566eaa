#pragma once

#include "me/KWMoreTabViewController.h"
#include "platform/core/RunLoop.h"
#include "platform/http/FormRequestDelegate.h"
#include "platform/ui/IndexPath.h"
#include "services/KWRequest.h"

#include <memory>
#include <optional>

namespace platform {
class Label;
}

// The student's "more" tab: tab 3 of the student's main tab bar, titled "更多". Below the profile row it
// opens the messages received, the settings and the about page.
//
// From the moment it is made it asks "GetMsgCount" every 600 seconds how many messages wait, and shows the
// number as its tab's badge and as a red mark on the messages row (from the reply after the one that first
// raised the stored count). A count larger than the stored "newMessageCount" (or any count while that is
// 0) vibrates and plays the sound 1007 as the settings "isAutoVibrate" and "isAutoOpenVoice" allow, and
// is then stored. The poll shows no HUD, so its reply hides none: another screen's HUD stays.
//
// The poll belongs to the tab: it stops when the screen goes, and a tick that finds the screen no longer in
// a tab bar (its tab was detached at a log-out or a new login) stops it too, so two logins never poll twice.
// Thread rules: main thread only.
class KWMyStudentViewController : public KWMoreTabViewController, public platform::FormRequestDelegate {
public:
    static constexpr double kPollInterval = 600;
    static constexpr const char* kMessagesRow = "我接收的消息";
    static constexpr int kMessagesRowIndex = 1;
    static constexpr int kNewMessageSound = 1007;
    static constexpr const char* kRedPointPicture = "SY_notificationPoint";

    // Makes the screen and starts its poll (the tab builder's way to make it).
    static std::shared_ptr<KWMyStudentViewController> create();
    KWMyStudentViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // One poll: "GetMsgCount" with the stored account; nothing without one.
    void newMessageNotice();
    // The poll's reply.
    void getResult(platform::FormRequest& request);

    bool isPolling() const { return pollTimer_.isValid(); }
    void stopPoll();
    // The red mark made by the last poll reply; none before the first.
    const std::shared_ptr<platform::Label>& redPoint() const { return lbl_redPoint_; }

    void requestFinished(platform::FormRequest& request) override;

protected:
    void menuRowBuilt(platform::TableViewCell& cell, int row) override;

private:
    void startPoll();
    void makeRedPoint(const std::string& count);

    // Cancelled with the screen.
    platform::ScopedTimer pollTimer_;
    std::shared_ptr<platform::Label> lbl_redPoint_;
    // The messages row, once built.
    std::optional<platform::IndexPath> arr_indexPath_;
};
