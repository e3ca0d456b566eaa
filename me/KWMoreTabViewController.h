#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "ui/UIViewControllerExtend.h"

#include <memory>
#include <string>
#include <vector>

class KWProfileTableViewCell;

// What the teacher's and the student's "more" tabs share: a menu of two sections, the first a spacer and
// the profile row (photo, name and the daily sign-in button, filled from the stored "myinfo" each time the
// row is built), the second the tab's own rows, spacers among them; a menu row pushes its screen, made by
// class name from the screen registry, with the tab bar hidden. The sign-in goes through the app shell
// (KWAppShell::signup), and the profile row is rebuilt on KWSignChangeNotification, which a successful
// sign-in posts.
//
// Thread rules: main thread only.
class KWMoreTabViewController : public UIViewControllerExtend,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate {
public:
    // A row of the menu's second section; an empty text marks a spacer.
    struct Row {
        std::string text;
        std::string icon;
        std::string screen; // the class name the row opens
    };

    static constexpr const char* kTitle = "更多";
    static constexpr double kSpacerHeight = 20;
    static constexpr double kRowHeight = 44;
    static constexpr const char* kPhotoPlaceholder = "more_image_personProfile_default";

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // KWSignChangeNotification: rebuilds the profile row.
    void signupChange();
    // The sign-in button's action: the app's daily sign-in.
    void cellButtonClick();

    const std::vector<Row>& cellData() const { return cellData_; }
    const std::shared_ptr<platform::TableView>& tableList() const { return tableList_; }
    std::shared_ptr<KWProfileTableViewCell> profileCell() const;

    int numberOfSectionsInTableView(platform::TableView&) override { return 2; }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   const platform::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& path) override;

protected:
    // `menuCellId`: the reuse identifier of the second section's rows.
    KWMoreTabViewController(std::vector<Row> rows, std::string menuCellId);

    // Builds the table: as high as the view less the bars, scrolling unless `scrolls` is false.
    void initView(bool scrolls);
    // A tab's own additions to a menu row once it is built (the student's red mark).
    virtual void menuRowBuilt(platform::TableViewCell&, int /*row*/) {}

private:
    std::shared_ptr<platform::TableViewCell> spacerCell(platform::TableView& tableView, const std::string& identifier);
    std::shared_ptr<platform::TableViewCell> profileRow(platform::TableView& tableView);
    std::shared_ptr<platform::TableViewCell> menuRow(platform::TableView& tableView, int row);

    std::vector<Row> cellData_;
    std::string menuCellId_;
    std::shared_ptr<platform::TableView> tableList_;
    platform::Subscription signChange_;
};
