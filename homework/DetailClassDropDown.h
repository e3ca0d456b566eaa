#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The class filter of the homework detail: a clear overlay over the screen, hidden at first, with a column
// of rows ("全部班级" and the homework's classes) 40 points each under the title button. A tap beside or
// below the column closes it; choosing a row closes it and reports the row's text.
// Thread rules: main thread only, like every view.
class DetailClassDropDown : public platform::View,
                            public platform::TableViewDataSource,
                            public platform::TableViewDelegate {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr double kRowHeight = 40;
    static constexpr double kColumnX = 90;
    static constexpr double kColumnWidth = 140;

    // Over `frame`; the table stops `tableRoom` points down (the screen view's height less 64).
    static std::shared_ptr<DetailClassDropDown> create(const platform::Rect& frame, double tableRoom);
    DetailClassDropDown(Key, const platform::Rect& frame, double tableRoom);
    std::string className() const override { return "DetailClassDropDown"; }

    std::function<void(const std::string& row)> onChoose;

    void setRows(std::vector<std::string> rows);
    const std::vector<std::string>& rows() const { return rows_; }
    void toggle();
    void close();

    const std::shared_ptr<platform::TableView>& table() const { return table_; }

    int numberOfRowsInSection(platform::TableView&, int) override { return int(rows_.size()); }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   const platform::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return kRowHeight;
    }
    void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& path) override;

private:
    void build();
    // A clear area that closes the overlay on a tap.
    std::shared_ptr<platform::View> addCloser(const platform::Rect& frame);

    double tableRoom_;
    std::vector<std::string> rows_;
    std::shared_ptr<platform::View> column_;
    std::shared_ptr<platform::TableView> table_;
    std::shared_ptr<platform::View> below_;
};
