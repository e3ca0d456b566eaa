#pragma once

#include "platform/ui/TableView.h"

#include <memory>

// A list shows cells only for the rows in its view. A person reaches a row further on by dragging the
// list as far as it takes to show that row whole (no further), then reads or taps its cell.
inline std::shared_ptr<platform::TableViewCell> scrollToCell(platform::TableView& table,
                                                             const platform::IndexPath& path) {
    table.layoutIfNeeded();
    const platform::Rect row = table.rectForRowAtIndexPath(path);
    const platform::Rect shown = table.bounds();
    platform::Point offset = table.contentOffset();
    if (row.y() < shown.y() || row.height() > shown.height())
        offset.y = row.y();
    else if (row.maxY() > shown.maxY())
        offset.y = row.maxY() - shown.height();
    if (offset != table.contentOffset())
        table.simulateScroll(offset);
    return table.cellForRowAtIndexPath(path);
}

template <class Cell> std::shared_ptr<Cell> scrollToCell(platform::TableView& table, const platform::IndexPath& path) {
    return std::dynamic_pointer_cast<Cell>(scrollToCell(table, path));
}

// Puts the list back where it was when this goes (a person who read further down scrolls back up).
class KeepListPlace {
public:
    explicit KeepListPlace(platform::TableView& table) : table_(table), offset_(table.contentOffset()) {}
    ~KeepListPlace() {
        if (table_.contentOffset() != offset_)
            table_.simulateScroll(offset_);
    }
    KeepListPlace(const KeepListPlace&) = delete;
    KeepListPlace& operator=(const KeepListPlace&) = delete;

private:
    platform::TableView& table_;
    platform::Point offset_;
};

// Scrolls the row into view, then taps it.
inline bool scrollAndTapRow(platform::TableView& table, const platform::IndexPath& path) {
    return scrollToCell(table, path) && table.tapRow(path);
}
