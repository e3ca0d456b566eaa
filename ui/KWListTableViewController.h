#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class TableView;
}

// Told which row of the drop-down list was chosen.
class KWListTableView {
public:
    virtual ~KWListTableView() = default;
    // The value the screen gave for the chosen row (classArray()[row]).
    virtual void upDateByClass(const std::string& value) = 0;
};

// A drop-down list under a screen's title button: a clear control over the screen below the navigation
// bar holding a narrow white table of texts. Choosing a row reports that row's value to the delegate; the
// control neither hides itself nor clears the choice (the screen does, in its delegate operation). A tap
// beside the table is the control's own touch-up, which screens use to hide it.
// Thread rules: main thread only.
class KWListTableViewController : public platform::Control,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate {
public:
    static constexpr double kTop = 59;
    static constexpr double kTableX = 85;
    static constexpr double kTableWidth = 150;
    static constexpr double kRowHeight = 40;
    static constexpr double kScreenMargin = 114; // the table stays this much shorter than the screen
    static constexpr const char* kCellIdentifier = "cell";

    // The control with its (empty) table.
    static std::shared_ptr<KWListTableViewController> init();
    KWListTableViewController();
    std::string className() const override { return "KWListTableViewController"; }
    // Clear, but over the screen: the touches beneath it are its own.
    bool blocksTouchesBeneath() const override { return true; }

    // Places the control below the navigation bar over the screen, sizes the table for the texts (40
    // points a row, at most the screen height less 114; a longer list scrolls) and shows them.
    void setClassName(const std::vector<std::string>& names);
    // The row texts.
    const std::vector<std::string>& mutabaleArray() const { return mutabaleArray_; }
    // The value reported for each row, by index.
    const std::vector<std::string>& classArray() const { return classArray_; }
    void setClassArray(std::vector<std::string> values) { classArray_ = std::move(values); }
    std::shared_ptr<KWListTableView> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KWListTableView> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

    // --- table ---
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                   const platform::IndexPath& path) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;

private:
    std::shared_ptr<platform::TableView> tableView_;
    std::vector<std::string> mutabaleArray_;
    std::vector<std::string> classArray_;
    std::weak_ptr<KWListTableView> delegate_;
};
