#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class AssetsGroup;
}

// The drop-down list of the photo albums of both album pickers: it slides down from above the screen and
// reports the tapped row; the picker closes it and marks the row. Thread rules: main thread only.
class FenkGroupPickerView : public platform::View,
                            public platform::TableViewDataSource,
                            public platform::TableViewDelegate {
public:
    using Groups = std::vector<std::shared_ptr<platform::AssetsGroup>>;

    // Keeps the picker's list by reference: rows the picker adds appear after reloadData.
    static std::shared_ptr<FenkGroupPickerView> initWithGroups(std::shared_ptr<Groups> groups);
    explicit FenkGroupPickerView(std::shared_ptr<Groups> groups);
    std::string className() const override { return "FenkGroupPickerView"; }

    void setBlockTouchCell(std::function<void(int row)> block) { blockTouchCell_ = std::move(block); }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    bool isOpen() const { return isOpen_; }

    void show();
    void dismiss(bool animated);
    void toggle();
    void reloadData();

    int numberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                   const platform::IndexPath&) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return 90;
    }
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;

private:
    void moveTo(double y, double seconds, std::function<void()> then = {});

    std::shared_ptr<Groups> groups_;
    std::shared_ptr<platform::TableView> tableView_;
    std::function<void(int)> blockTouchCell_;
    bool isOpen_ = false;
};
