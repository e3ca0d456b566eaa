#pragma once

#include "platform/http/FormRequestDelegate.h"
#include "platform/ui/TableView.h"
#include "services/KWVersionCheck.h"
#include "ui/UIViewControllerExtend.h"

#include <memory>
#include <string>

// "关于Pomavi": the app's logo and the version it shows the user, the rows to the feedback page, the
// feature introduction and the version check, and the link to the licence text. The version check
// ("Update") is the page's own: "upgrade" "0" says "已是最新版本"; an optional upgrade opens the upgrade
// address, a forced one shows the update page (KWUpdatePresenter; both addresses only when they are web
// addresses). Opened from both "more" tabs.
// Thread rules: main thread only.
class KWAboutViewController : public UIViewControllerExtend,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate,
                              public platform::FormRequestDelegate {
public:
    static constexpr const char* kTitle = "关于Pomavi";
    static constexpr const char* kUpToDateText = "已是最新版本";
    static constexpr const char* kLicenceLink = "Pomavi软件许可及服务协议";
    static constexpr int kRowsSection = 1;

    KWAboutViewController();
    std::string className() const override { return "KWAboutViewController"; }

    void viewDidLoad() override;
    void reBack();
    // The licence link.
    void lookProtocol();
    // The "检查更新" row.
    void requestUpdateVersion();
    void requestFinished(platform::FormRequest& request) override;
    void requestFailed(platform::FormRequest& request) override;
    bool isWaitingForReplies() const { return requests().running() > 0; }

    // The version shown ("bundleShortVersion"), read when the view loads.
    const std::string& version() const { return version_; }
    std::shared_ptr<platform::TableView> tableView() const { return tableView_.lock(); }

    int numberOfSectionsInTableView(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                   const platform::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;

private:
    // The contents of the first and last rows, made on first use and then kept.
    std::shared_ptr<platform::View> cell0();
    std::shared_ptr<platform::View> cell2();
    void act(const KWVersionCheck::Decision& decision);

    std::string version_;
    std::shared_ptr<platform::View> cell0_;
    std::shared_ptr<platform::View> cell2_;
    std::weak_ptr<platform::TableView> tableView_;
};
