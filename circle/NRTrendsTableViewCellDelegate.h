#pragma once

#include <string>

namespace platform {
class Button;
}

class NRTrendsTableViewCell;

// What a feed row reports to its screen (the class tab). The row sends the comment and delete reports
// from its own buttons; it never sends the like report, which the feed sends itself from its like /
// comment pop-up, with no row.
class NRTrendsTableViewCellDelegate {
public:
    virtual ~NRTrendsTableViewCellDelegate() = default;
    // A like or unlike of the post `quanID` is asked for.
    virtual void TrendsTableViewCellDidClickedSuportBtn(NRTrendsTableViewCell* cell, platform::Button& button,
                                                        const std::string& quanID) = 0;
    // The comment button of the post `quanID` by `realname` was tapped.
    virtual void TrendsTableViewCellDidClickedCommentBtn(NRTrendsTableViewCell* cell, platform::Button& button,
                                                         const std::string& quanID, const std::string& realname) = 0;
    // The delete button of the post `quanID` was tapped.
    virtual void TrendsTableViewCellDidClickedDeleteBtn(NRTrendsTableViewCell* cell, platform::Button& button,
                                                        const std::string& quanID) = 0;
};
