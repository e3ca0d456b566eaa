#pragma once

#include "ui/NoticeDayListViewController.h"

// The personal notices the teacher has sent ("GetMyMsgs" with "Type" "5"), by day, newest first; every
// row shows its own date, the recipients and the text, and who liked it. The list is read-only.
// Thread rules: main thread only.
class sendMessageView : public NoticeDayListViewController {
public:
    static constexpr const char* kTitle = "我发布的个人通知";
    static constexpr const char* kListEndpoint = "GetMyMsgs";
    // The messages the user sent ("10" would be those received).
    static constexpr const char* kSentType = "5";
    // The most messages one page may list: a page is a few dozen, and a teacher's whole year of personal
    // notices stays below it.
    static constexpr platform::json::ListBound kMessagesList{"msgs", 10000};

    sendMessageView();

    void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& path) override;

protected:
    const char* endpoint() const override { return kListEndpoint; }
    platform::json::ListBound list() const override { return kMessagesList; }
    KWRequest::Fields pageFields(const std::string& time) const override;
    platform::Rect tableFrame() override;
    std::shared_ptr<platform::TableViewCell> recordCell(platform::TableView& tableView, const platform::Json& record,
                                                        const platform::IndexPath& path) override;
    double recordHeight(const platform::Json& record) override;
};
