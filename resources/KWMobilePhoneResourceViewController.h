#pragma once

#include "platform/ui/ActionSheet.h"
#include "resources/CustomTableView.h"
#include "services/SQlite3.h"
#include "ui/UIViewControllerExtend.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class ImageView;
class Label;
} // namespace platform

// The teacher's resource library, "手机资源". Its header adds resources: recordings (the recorder or the
// list of local recordings), photos and videos (the camera, or the album picker). Below, the teacher's
// filed resources from the local store, one section per day (newest first), each day closed by a row whose
// "删除记录" removes that day's filed rows from the local store. A tapped recording opens its player; a
// picture or a video its preview, whose edit sheet renames, moves or deletes it. The list is read again
// each time the screen comes on screen, so what those screens changed shows on return.
//
// The screens of other folders (recorder, recording list, player, album picker, camera preview) are made
// by class name through the screen registry.
//
// Thread rules: main thread only.
class KWMobilePhoneResourceViewController : public UIViewControllerExtend,
                                            public CustomTableViewDataSource,
                                            public CustomTableViewDelegate,
                                            public platform::ActionSheetDelegate {
public:
    static constexpr const char* kTitle = "手机资源";
    static constexpr int kAudioSheetTag = 1000;
    static constexpr int kPictureSheetTag = 2000;
    static constexpr int kVideoSheetTag = 3000;
    static constexpr double kRecordRowHeight = 80;
    static constexpr double kClosingRowHeight = 20;
    static constexpr const char* kRecordCellIdentifier = "cell";
    static constexpr const char* kDeleteDayTitle = "删除记录";
    static constexpr const char* kDeleteDayQuestion = "确定要删除吗";

    KWMobilePhoneResourceViewController();
    ~KWMobilePhoneResourceViewController() override;
    std::string className() const override { return "KWMobilePhoneResourceViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void reBack();

    // The day groups now listed.
    const std::vector<SQlite3::Day>& userData() const { return userData_; }
    const std::shared_ptr<CustomTableView>& customTableview() const { return customTableview_; }

    // The header buttons: 0 audio, 1 picture, 2 video.
    void addResourceTapped(int tag);

    int numberOfSectionsInTableView(platform::TableView& table) override;
    int numberOfRowsInTableView(platform::TableView& table, int section, CustomTableView& from) override;
    std::shared_ptr<platform::TableViewCell>
    cellForRowInTableView(platform::TableView& table, const platform::IndexPath& path, CustomTableView& from) override;
    double heightForRowAthIndexPath(platform::TableView& table, const platform::IndexPath& path,
                                    CustomTableView& from) override;
    void didSelectedRowAthIndexPath(platform::TableView& table, const platform::IndexPath& path,
                                    CustomTableView& from) override;
    // The library shows every record at once: there is nothing more to load or refresh, and the
    // completions are never called.
    void loadData(std::function<void(int)>, CustomTableView&) override {}
    void refreshData(std::function<void()>, CustomTableView&) override {}

    void actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

    // The day number and month texts a record row of that time shows ("5", "3月"); both empty when the
    // time is too short to hold a day.
    static std::pair<std::string, std::string> dayAndMonthTexts(const std::string& time);

private:
    std::shared_ptr<platform::View> headView();
    void loadList();
    std::shared_ptr<platform::TableViewCell> closingCell(int section);
    void askToDeleteDay(int section);
    void deleteDay(int section);
    void openResource(const SQlite3::Row& row);
    // Pushes a screen made by class name; nothing when no such screen is registered.
    void pushScreen(const std::string& className, const platform::Json& properties, const std::string& title,
                    bool animated);
    void pushScreen(const std::shared_ptr<platform::ViewController>& screen, bool animated);
    void takePhoto();
    void takeVideo();

    std::vector<SQlite3::Day> userData_;
    std::shared_ptr<CustomTableView> customTableview_;
    std::shared_ptr<platform::ImageView> backImgView_;
    std::shared_ptr<platform::Label> timLabel_;
    std::weak_ptr<platform::View> headView_;
    std::shared_ptr<platform::ViewController> soundListViewController_;
};
