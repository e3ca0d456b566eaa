#pragma once

#include "platform/ui/TableView.h"
#include "services/SQlite3.h"
#include "ui/UIViewControllerExtend.h"

#include <memory>
#include <string>
#include <vector>

// What both lists of the user's local recordings do (SoundlistViewController of the publish flow,
// KWSoundFromListViewController of the resource library and the homework answer): each time the screen is
// about to be shown, the recordings of the stored "userID" of the newest day whose MP3 still exists, one
// section, 60-point rows with the file name, its time and its size; a tap pushes the list's player.
//
// The size is the file's real byte count (the stored "size" of a recording is kilobytes); a name too short
// for the time pattern is shown as far as it goes.
//
// Thread rules: main thread only.
class KWRecordingListViewController : public UIViewControllerExtend,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
public:
    static constexpr const char* kTitle = "录音列表";
    static constexpr double kRowHeight = 60;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void reBack();

    // The rows now listed.
    const std::vector<SQlite3::Row>& rows() const { return mutableArray_.front(); }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

    // "20251206080559.1234" style text of a recording's file name: "-" at 4 and 7, " " at 10, ":" at 13 and
    // 16 (each counted after the earlier insertions), then the last four characters dropped.
    static std::string timeText(const std::string& fileName);
    // The byte count with the largest unit that applies: B, KB, MB, GB (whole numbers).
    static std::string sizeText(long long bytes);

    int numberOfSectionsInTableView(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                   const platform::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;

protected:
    // The player of the row's MP3.
    virtual std::shared_ptr<platform::ViewController> makePlayer(const std::string& path) = 0;

private:
    void loadRows();

    std::shared_ptr<platform::TableView> tableView_;
    std::vector<std::vector<SQlite3::Row>> mutableArray_{1};
};
