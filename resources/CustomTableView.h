#pragma once

#include "platform/ui/TableView.h"
#include "resources/SlideTableViewCell.h"

#include <functional>
#include <memory>

class CustomTableView;

// Where the rows of a CustomTableView come from; each operation also names the view that asks, so one
// owner can serve several.
class CustomTableViewDataSource {
public:
    virtual ~CustomTableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(platform::TableView& table) = 0;
    virtual int numberOfRowsInTableView(platform::TableView& table, int section, CustomTableView& from) = 0;
    virtual std::shared_ptr<platform::TableViewCell>
    cellForRowInTableView(platform::TableView& table, const platform::IndexPath& path, CustomTableView& from) = 0;
};

// What a CustomTableView asks and tells its owner about the rows. The view itself asks only for heights and
// tells of taps: it has no load-more row and no row menu, so it never sends the rest.
class CustomTableViewDelegate {
public:
    virtual ~CustomTableViewDelegate() = default;
    virtual double heightForRowAthIndexPath(platform::TableView& table, const platform::IndexPath& path,
                                            CustomTableView& from) = 0;
    virtual void didSelectedRowAthIndexPath(platform::TableView& table, const platform::IndexPath& path,
                                            CustomTableView& from) = 0;
    // More rows wanted; `complete` takes the number of rows added.
    virtual void loadData(std::function<void(int added)> complete, CustomTableView& from) = 0;
    // The rows wanted afresh; `complete` says they are in.
    virtual void refreshData(std::function<void()> complete, CustomTableView& from) = 0;
    // A row's menu: delete, and its second button. An owner without them hears nothing.
    virtual void didDeleteCellAtIndexpath(platform::TableView& /*table*/, const platform::IndexPath& /*path*/,
                                          CustomTableView& /*from*/) {}
    virtual void didLoadMoreCellAtIndexpath(platform::TableView& /*table*/, const platform::IndexPath& /*path*/,
                                            CustomTableView& /*from*/) {}
};

// A view owning a table, `homeTableView`, whose data source and delegate it is: it passes every question
// on to its own data source and delegate (a missing one answers 0), deselects a tapped row before its
// delegate hears of the tap, and becomes the delegate of every slide row it hands to the table. The counts
// reach the table exactly as the data source gives them: the view adds no rows of its own.
//
// Thread rules: main thread only.
class CustomTableView : public platform::View,
                        public platform::TableViewDataSource,
                        public platform::TableViewDelegate,
                        public SlideTableViewCellDelegate {
    struct Key {
        explicit Key() = default;
    };

public:
    // The view with its table made on the same frame rectangle, clear, inside the view.
    static std::shared_ptr<CustomTableView> initWithFrame(const platform::Rect& frame);
    CustomTableView(Key, const platform::Rect& frame);
    std::string className() const override { return "CustomTableView"; }

    // The owner may move the table into a view of its own.
    const std::shared_ptr<platform::TableView>& homeTableView() const { return homeTableView_; }
    std::shared_ptr<CustomTableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<CustomTableViewDataSource> source) { dataSource_ = std::move(source); }
    std::shared_ptr<CustomTableViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CustomTableViewDelegate> delegate) { delegate_ = std::move(delegate); }

    int numberOfSectionsInTableView(platform::TableView& table) override;
    int numberOfRowsInSection(platform::TableView& table, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                   const platform::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

    // The rows' reports: the view keeps no open row, so a row put back closed changes nothing, and the
    // others never come.
    void didCellWillHide(SlideTableViewCell&) override {}
    void didCellHided(SlideTableViewCell&) override {}
    void didCellWillShow(SlideTableViewCell&) override {}
    void didCellShowed(SlideTableViewCell&) override {}
    void didCellClickedDeleteButton(SlideTableViewCell&) override {}
    void didCellClickedMoreButton(SlideTableViewCell&) override {}

private:
    std::shared_ptr<platform::TableView> homeTableView_;
    std::weak_ptr<CustomTableViewDataSource> dataSource_;
    std::weak_ptr<CustomTableViewDelegate> delegate_;
};
