#pragma once

#include <string>
#include <string_view>

namespace platform {

enum class ShareOutcome {
    Success,
    Cancelled,
    Failed,
};

// The address each messaging app opens to answer a share, as the tests (and the app binary's driver)
// play the other app: hand it to the application's open-URL entry.
class ShareCallback {
public:
    // "<app id>://platformId=wechat&errCode=N&type=0": 0, -2 cancelled, -3 failed.
    static std::string weChat(std::string_view appId, ShareOutcome outcome);
    // "tencent<app id>://response_from_qq?source=qq&error=N": 0, -4 cancelled, -1 failed.
    static std::string qq(std::string_view appId, ShareOutcome outcome);

    // The same, for the app id registered in the current Context.
    static std::string weChat(ShareOutcome outcome);
    static std::string qq(ShareOutcome outcome);
};

} // namespace platform
