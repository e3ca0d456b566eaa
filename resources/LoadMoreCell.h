#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

namespace platform {
class ActivityIndicatorView;
} // namespace platform

// The "load more" row of a paged list: a plain row with an activity indicator, hidden until the next page
// is asked for. The resource library's list does not page, so its CustomTableView shows no such row.
// Thread rules: main thread only.
class LoadMoreCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LoadMoreCell";

    LoadMoreCell();
    std::string className() const override { return "LoadMoreCell"; }

    const std::shared_ptr<platform::ActivityIndicatorView>& indicatorView() const { return indicatorView_; }

private:
    std::shared_ptr<platform::ActivityIndicatorView> indicatorView_;
};
