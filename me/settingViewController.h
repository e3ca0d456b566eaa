#pragma once

#include "platform/ui/ActionSheet.h"
#include "platform/ui/TableView.h"
#include "ui/UIViewControllerExtend.h"

#include <memory>
#include <string>

namespace platform {
class Control;
}

// The settings ("设置") of the teacher's "more" tab: three switches for new-message alerts, three for
// loading media on mobile networks, each stored as "1" or "0" under its settings key; the size of the
// media kept in Documents with a row that clears it (KWCacheCleaner); and the log-out, asked for with an
// action sheet (KWSession::logOut). Of the switches only the sound and vibration ones change anything: the
// student's unread poll reads them. The student's screen (settingStudentViewController) is the same
// without a navigation title.
// Thread rules: main thread only.
class settingViewController : public UIViewControllerExtend,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate,
                              public platform::ActionSheetDelegate {
public:
    static constexpr const char* kTitle = "设置";
    static constexpr const char* kClearedText = "清除完成";
    // Nothing was removed: the recordings not yet uploaded could not be told apart.
    static constexpr const char* kClearFailedText = "清除失败";
    static constexpr const char* kLogOutQuestion = "您确定要退出Pomavi吗?";
    static constexpr const char* kLogOutButton = "退出账号";
    // The table reloads (and so measures the cache again) this long after clearing.
    static constexpr double kReloadDelay = 0.25;
    static constexpr int kNetworkSection = 1;
    static constexpr int kCacheRow = 3;
    static constexpr int kLogOutRow = 5;

    settingViewController();
    std::string className() const override { return "settingViewController"; }

    void viewDidLoad() override;
    void initView();
    void reBack();

    // The settings key of a switch's tag ("%ld%ld" of section and row: 0, 1, 2, 10, 11, 12); null for any
    // other tag.
    static const char* keyOfSwitchTag(int tag);
    // Stores "1" or "0" under the switch's key.
    void switchAction(platform::Control& sender);
    // The cache row: clears, shows "清除完成", reloads the table a moment later.
    void clearCache();
    // The log-out row: the sheet; its first button logs out.
    void quitBtnClick();
    void actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;
    void logOut();

    const std::shared_ptr<platform::TableView>& tableList() const { return tableList_; }

    int numberOfSectionsInTableView(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                   const platform::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
    std::optional<double> heightForHeaderInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;

protected:
    // The student's screen has no navigation title.
    virtual bool showsTitle() const { return true; }

private:
    std::shared_ptr<platform::TableView> tableList_;
};
