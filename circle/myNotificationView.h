#pragma once

#include "ui/NoticeDayListViewController.h"

#include <optional>
#include <string>

// The class notices the teacher has sent ("GetMyNotices"), by day, newest first; the first row of each day
// shows the date. A tap on a notice opens its detail (noticeDetailViewController); the delete button of the
// teacher's own notice asks, then sends "DelNotice" under the HUD "正在删除": on success the notice leaves
// its day (the day's section stays, even emptied), on a refusal or an unreadable reply only the HUD goes,
// on a failure the network error shows. The notice to delete is kept by its place (section, row) and its
// id, so a list reloaded meanwhile never loses another notice. The newest page is asked for again each
// time the screen is about to show, so it is fresh after the detail.
// Thread rules: main thread only.
class myNotificationView : public NoticeDayListViewController {
public:
    static constexpr const char* kTitle = "我发布的班级通知";
    static constexpr const char* kListEndpoint = "GetMyNotices";
    // The most notices one page may list: a page is a few dozen, and a whole school's year of notices (a
    // hundred teachers, a few a week each) stays below it.
    static constexpr platform::json::ListBound kNoticesList{"notices", 10000};
    static constexpr const char* kDeleteEndpoint = "DelNotice";
    static constexpr int kDeleteTag = 104;
    static constexpr const char* kDeletingText = "正在删除";
    static constexpr const char* kDeletedText = "删除成功";
    static constexpr const char* kNoContentPicture = "无内容";

    myNotificationView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The delete button of the row at `path`.
    void delAction(const platform::IndexPath& path);
    // Where the notice whose deletion was asked for last was listed.
    std::optional<platform::IndexPath> indexPathDel() const { return indexPathDel_; }

    void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& path) override;
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

protected:
    const char* endpoint() const override { return kListEndpoint; }
    platform::json::ListBound list() const override { return kNoticesList; }
    KWRequest::Fields pageFields(const std::string& time) const override;
    platform::Rect tableFrame() override;
    std::shared_ptr<platform::TableViewCell> recordCell(platform::TableView& tableView, const platform::Json& record,
                                                        const platform::IndexPath& path) override;
    double recordHeight(const platform::Json& record) override;
    std::shared_ptr<platform::TableViewCell> emptyCell(platform::TableView& tableView, double height) override;
    void ownRequestFinished(platform::FormRequest& request) override;
    void ownRequestFailed(platform::FormRequest& request) override;

private:
    void sendDelete();
    void showDeleted();

    std::optional<platform::IndexPath> indexPathDel_;
    std::string idDel_;
};
